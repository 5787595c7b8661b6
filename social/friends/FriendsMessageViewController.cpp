/*
 * Runs one open chat: pages of messages fill recycled bubbles, and live listeners add new
 * messages, the typing sign and the clearing of the unread count. LoadUserMessages resets the
 * state and asks for the first page; its answer in OnMessagesLoaded attaches the listeners. Later
 * pages and live messages pass through that same method, which keeps MessagesKeys in step with the
 * bubbles. WasReachEnd tells whether the newest message is on screen and so whether a live one is
 * placed at once. generation_ is raised on opening and closing, so that answers meant for another
 * chat are ignored.
 */
#include "social/friends/FriendsMessageViewController.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/MessageViewController.h"
#include "social/friends/OnlineStatusController.h"
#include "social/profile/PellumManager.h"

namespace Corvin {

namespace Log = tolvan::Log;
using tolvan::Ref;
using tolvan::backend::ChildEvent;
using tolvan::backend::ValueEvent;

namespace {
CorvinManager* Manager() { return CorvinManager::Instance().get(); }
}  // namespace

// Empty while there is no profile manager or controller.
std::string FriendsMessageViewController::OwnId() const {
    Pellum::PellumManager* profile = Pellum::PellumManager::Instance().get();
    if (!profile) return {};
    Pellum::ProfileController* controller = profile->PROFILE_CONTROLLER();
    return controller ? controller->USER_ID() : std::string();
}

bool FriendsMessageViewController::IsMember(const std::string& userID) const {
    // An empty sender is refused first, because loadedID and OwnId can be empty themselves and
    // would then match it.
    if (userID.empty()) return false;
    return userID == loadedID || userID == OwnId();
}

// The typing sign and the activity label take turns: showing one hides the other.
void FriendsMessageViewController::ShowTyping(bool typing) {
    if (TypingAnimation) TypingAnimation->SetActive(typing);
    if (ActivityLabel) ActivityLabel->gameObject().SetActive(!typing);
}

// ------------------------------------------------------------------ opening and paging

void FriendsMessageViewController::LoadUserMessages(const std::string& userID) {
    StopAllCoroutines();
    // Raised before anything is asked for, so requests of the previous chat fail their generation
    // check from here on.
    ++generation_;
    // Normally the window opens from closed; opened again while shown, it starts over all the same.
    MessagesLoaded = 0;
    MessagesKeys.clear();
    LastMessageKey.clear();
    // Runs before loadedID changes; the new chat's listeners are attached only when its first page
    // has been answered.
    RemoveListeners();
    FirstMessagesWasLoaded = false;
    SkipFirstTyping = false;
    loadedID = userID;
    if (ScrollView) {
        ScrollView->ResetSroll();
        ScrollView->HideAllScrollItems();
    }
    // The keys were just cleared, so this asks without an index key for as many messages as there
    // are rows.
    LoadContent(MessagesLoaded, ScrollView ? ScrollView->GetContentListCount() : 0, true);
    WasReachEnd = true;
    // The last partner's name and status must not show while this one's are asked for.
    if (UsernameLabel) UsernameLabel->text.clear();
    if (ActivityLabel) ActivityLabel->text.clear();
    if (OnlineController) {
        OnlineController->SetUser(userID);
        Ref<FriendsMessageViewController> self(*this);
        // The action is set before StartCheck, so a status found at once already has somewhere to
        // go.
        OnlineController->SetUpdateAction([self] {
            if (self) self->OnOnlineStatusUpdated();
        });
        OnlineController->StartCheck();
    }
    if (Pellum::PellumManager* profile = Pellum::PellumManager::Instance().get()) {
        Ref<FriendsMessageViewController> self(*this);
        // The nickname may arrive after another chat was opened; the captured number keeps it from
        // being written over that partner's name.
        int generation = generation_;
        profile->GetUserNickNameByID(userID, [self, generation](const std::string& nick) {
            if (self && self->generation_ == generation && self->UsernameLabel) self->UsernameLabel->text = nick;
        });
    }
    if (CorvinManager* m = Manager()) m->ClearUnreadMessagesWithUser(userID);
    ShowTyping(false);
    // Tells the manager which chat is on screen; OnDisable takes it back with an empty id.
    if (CorvinManager* m = Manager()) m->SetActiveUserChat(userID);
}

// Pages are found by key, not by index alone: forward continues after the bottom key, backward
// from the key at startIndex. With 10 keys and a start of 10, forward uses MessagesKeys[9]; with 4
// keys and the same start, it is held to MessagesKeys[3]. Without keys, a forward load leaves
// indexKey empty.
void FriendsMessageViewController::LoadContent(int startIndex, int endIndex, bool forward) {
    MessagesQuery query;
    query.startIndex = startIndex;
    query.endIndex = endIndex;
    query.forward = forward;
    query.UserId = loadedID;
    const int count = static_cast<int>(MessagesKeys.size());
    if (forward) {
        // The bottom row's key; a start past the keys continues from the last one.
        if (count > 0) query.indexKey = MessagesKeys[std::clamp(startIndex - 1, 0, count - 1)];
    } else {
        if (query.startIndex < 0) query.startIndex = 0;
        // Older than nothing would read the newest page into the top of the list.
        if (query.startIndex >= count) return;
        query.indexKey = MessagesKeys[query.startIndex];
    }
    if (endIndex < 0) return;
    CorvinManager* m = Manager();
    if (!m) return;
    Ref<FriendsMessageViewController> self(*this);
    int generation = generation_;
    // Blocked only after the early returns above, since those bring no answer that would unblock
    // it.
    if (ScrollView) ScrollView->BlockScroll();
    m->GetMessagesAt(query, [self, generation](const MessagesCallback& result) {
        // An answer for a chat since closed or changed places nothing and attaches nothing.
        if (!self || self->generation_ != generation) return;
        self->OnMessagesLoaded(result);
    });
}

void FriendsMessageViewController::AutoLoadContent(bool forward) {
    // Scrolling before a chat has been opened loads nothing.
    if (loadedID.empty()) return;
    // Start 0 makes the topmost message's key the point to read back from.
    if (!forward) return LoadContent(0, AutoLoadCount, false);
    if (WasReachEnd) return;  // the newest message is already there
    int n = ScrollView ? ScrollView->GetContentListCount() : 0;
    // With 10 rows and an AutoLoadCount of 3 this asks for 10 to 13, continuing from the key at
    // index 9.
    LoadContent(n, n + AutoLoadCount, true);
}

// Places a page or a single live message. While rows are free the key list grows; after that, a
// key added at one end costs one at the other, so the list goes on describing what is on screen.
void FriendsMessageViewController::OnMessagesLoaded(const MessagesCallback& result) {
    if (ScrollView) ScrollView->UnblockScroll();
    if (result.IsSuccess && ScrollView) {
        // Only the two members' messages are shown, whatever the server let through.
        std::vector<Message> messages;
        // Remembers that a message left out here carried the awaited last key. The placing loop
        // never sees that message, so it could not notice the end was reached.
        bool reachedLast = false;
        for (const Message& message : result.messages) {
            if (IsMember(message.UserID)) messages.push_back(message);
            else {
                Log::Warningf("Friends: a message in the chat with {} names another sender and is not shown", loadedID);
                if (!LastMessageKey.empty() && message.Key == LastMessageKey) reachedLast = true;
            }
        }
        // Worked example, after the first page: with 10 rows and loadIndexInList at 8, freeRows is
        // 2. A forward answer of three messages puts two into free rows, and the third recycles
        // the top one; the key count goes 8, 9, 10 and stays at 10.
        const int rowCount = ScrollView->GetContentListCount();
        // Rows still free before anything is placed: a forward answer recycles only past them.
        const int freeRows = ScrollView->IsListFull() ? 0 : std::max(0, rowCount - ScrollView->loadIndexInList);
        std::vector<ScrollViewItem*> rows = ScrollView->PushItem(static_cast<int>(messages.size()), result.forward);
        for (size_t i = 0; i < rows.size() && i < messages.size(); ++i) {
            const Message& message = messages[i];
            if (MessageViewController* bubble = rows[i] ? rows[i]->GetComponentInChildren<MessageViewController>(true) : nullptr)
                bubble->LoadMedia(message);
            if (result.forward) {
                if (FirstMessagesWasLoaded && static_cast<int>(i) >= freeRows) {
                    // The return value is not used: a live message's key was added before this
                    // call, and the top key must still go, as its row has been taken.
                    AddMessageKey(message.Key, false);
                    if (!MessagesKeys.empty()) RemoveKeyAt(0);
                    --MessagesLoaded;
                    // The newest message is on screen again, so live ones are placed directly from
                    // now on.
                    if (message.Key == LastMessageKey) WasReachEnd = true;
                } else {
                    ++MessagesLoaded;
                    AddMessageKey(message.Key, false);
                }
            } else {
                // The first older message moves the view off the end. The newest key is noted now,
                // before the removal below takes it out of the list, so that paging forward can
                // tell when it is back.
                if (WasReachEnd) {
                    LastMessageKey = MessagesKeys.empty() ? std::string() : MessagesKeys.back();
                    WasReachEnd = false;
                }
                if (!FirstMessagesWasLoaded) {
                    --MessagesLoaded;
                } else if (AddMessageKey(message.Key, true)) {
                    ++MessagesLoaded;
                    if (!MessagesKeys.empty()) RemoveKeyAt(static_cast<int>(MessagesKeys.size()) - 1);
                }
            }
        }
        if (reachedLast && result.forward) WasReachEnd = true;
        if (!result.forward && !rows.empty()) ScrollView->UpdateScrollViewPosition(rows, false);
    }
    // The view follows new messages only while the end is shown; someone reading older ones is
    // left where they are.
    if (WasReachEnd && ScrollView) {
        if (FirstMessagesWasLoaded) ScrollView->ScrollToBottom();
        else ScrollView->ForceScrollToBottom();
    }
    // Outside the success check, so a failed or empty first page attaches the listeners too. Both
    // LoadUserMessages and OnDisable clear the flag, so this runs again for the next opening.
    if (!FirstMessagesWasLoaded) {
        AddListeners();
        FirstMessagesWasLoaded = true;
        Log::Infof("Chat: the chat with {} is open, {} messages shown", loadedID, MessagesKeys.size());
    }
}

// ------------------------------------------------------------------ live listeners

void FriendsMessageViewController::AddListeners() {
    CorvinManager* m = Manager();
    if (!m || !m->BackendController || !m->BackendController->Database || loadedID.empty()) return;
    RemoveListeners();
    // Kept weakly for RemoveListeners, which must give the ids back to the client that issued
    // them.
    listenClient_ = m->BackendController->Database;
    Ref<FriendsMessageViewController> self(*this);
    int generation = generation_;
    // All three listeners share this test, so an event delivered after the chat was closed or
    // changed does nothing.
    auto live = [self, generation] { return self && self->generation_ == generation; };
    // Limited to the last message by key: the history comes in pages through LoadContent, and this
    // only watches the end of the chat.
    DRMessageAdded = m->GetMessageReferece(loadedID).OrderByKey().LimitToLast(1);
    addedListener_ = DRMessageAdded.OnChildAdded([self, live](const ChildEvent& e) {
        if (live()) self->HandleMessageAdded(e);
    });
    DRMessageTyping = m->GetTypingMessageReferece(loadedID);
    typingListener_ = DRMessageTyping.OnValueChanged([self, live](const ValueEvent& e) {
        if (live()) self->HandleMessageTyping(e);
    });
    // The sender raises the count only once its message is stored, so the clear on
    // placing it can come first: while the chat is open, any count it gets is cleared.
    unreadListener_ = m->GetUnreadCountWithUserReferece(loadedID).OnValueChanged([self, live](const ValueEvent& e) {
        if (live()) self->HandleUnreadChanged(e);
    });
}

void FriendsMessageViewController::RemoveListeners() {
    auto client = listenClient_.lock();
    // Without a client or a manager the ids are simply forgotten, and zeroing them makes a
    // repeated call harmless.
    if (client && Manager()) {
        for (auto id : {addedListener_, typingListener_, unreadListener_})
            if (id) client->RemoveListener(id);
    }
    addedListener_ = typingListener_ = unreadListener_ = 0;
    listenClient_.reset();
}

void FriendsMessageViewController::HandleMessageAdded(const ChildEvent& event) {
    if (event.DatabaseError) return;
    // An entry that is not an object has no message fields to read.
    if (!event.Snapshot.Value().is_object()) return;
    Message message = Message::FromJsonObject(event.Snapshot.Value(), event.Snapshot.Key());
    if (message.Key.empty()) return;
    if (!IsMember(message.UserID)) {
        Log::Warningf("Friends: a message in the chat with {} names another sender and is not shown", loadedID);
        return;
    }
    if (!WasReachEnd) {
        // Reading older messages: it comes in as a page when the player scrolls down to it.
        LastMessageKey = message.Key;
        return;
    }
    // The message can already be on screen from a page; a known key keeps it from getting a second
    // bubble.
    if (std::find(MessagesKeys.begin(), MessagesKeys.end(), message.Key) != MessagesKeys.end()) return;
    AddMessageKey(message.Key, false);
    // Wrapped as a successful forward page of one, so it goes through the same recycling and
    // scrolling as loaded messages.
    MessagesCallback one;
    one.messages.push_back(message);
    one.forward = true;
    one.IsSuccess = true;
    OnMessagesLoaded(one);
    // The chat is open and the message has just been placed, so it does not stay counted as
    // unread.
    if (CorvinManager* m = Manager()) m->ClearUnreadMessagesWithUser(loadedID);
}

void FriendsMessageViewController::HandleUnreadChanged(const ValueEvent& event) {
    // A missing count needs no clearing, so it does not start another write.
    if (event.DatabaseError || !event.Snapshot.Exists()) return;
    if (CorvinManager* m = Manager()) m->ClearUnreadMessagesWithUser(loadedID);
}

void FriendsMessageViewController::HandleMessageTyping(const ValueEvent& event) {
    if (event.DatabaseError) return;
    // Cleared for each opening, so the first value delivered for a chat is passed over once.
    if (!SkipFirstTyping) {
        SkipFirstTyping = true;  // the entry's current value, not an edit
        return;
    }
    StartTypingAnimation();
}

void FriendsMessageViewController::StartTypingAnimation() {
    // Logged only when the sign was hidden, so a run of edits gives one line.
    if (TypingAnimation && !TypingAnimation->activeSelf()) Log::Infof("Chat: {} is typing", loadedID);
    ShowTyping(true);
    // Drops the running timer first: the sign stays for kTypingShownSeconds after the latest edit,
    // not the first.
    StopAllCoroutines();
    StartCoroutine(OnStartTypingAnimation());
}

tolvan::Routine FriendsMessageViewController::OnStartTypingAnimation() {
    co_await tolvan::Wait(kTypingShownSeconds);
    ShowTyping(false);
    StopAllCoroutines();
}

// ------------------------------------------------------------------ typing and sending

void FriendsMessageViewController::OnInputChanged(const std::string& text) {
    // Without an open chat there is no partner to tell.
    if (loadedID.empty()) return;
    CorvinManager* m = Manager();
    if (!m) return;
    // A new marker for every edit, never the text itself.
    std::string marker;
    // The time in milliseconds gives successive edits different values, which the partner's value
    // listener needs to see a change. An emptied input sends an empty marker.
    if (!text.empty()) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        marker = std::to_string(ms.count());
    }
    m->UpdateTypingMessage(loadedID, marker);
}

// Sends the input's text to the open chat. Empty text, a missing input or no open chat sends
// nothing and leaves the input as it is.
void FriendsMessageViewController::UploadMessage() {
    if (!MessageInput || MessageInput->text().empty() || loadedID.empty()) return;
    CorvinManager* m = Manager();
    if (!m) return;
    Message message;
    message.BodyTXT = MessageInput->text();
    message.UserID = OwnId();
    message.TargetId = loadedID;
    if (Pellum::PellumManager* profile = Pellum::PellumManager::Instance().get()) {
        message.DateCreated = profile->GetSystemDate();
        if (Pellum::ProfileController* controller = profile->PROFILE_CONTROLLER())
            message.FullName = DisplayNameOf(controller->userData, m->FRIENDS_SETTING().DisplayName);
    }
    // Covers both a missing profile and a profile whose display name is empty.
    if (message.FullName.empty()) message.FullName = Constants::Unknown;
    Ref<FriendsMessageViewController> self(*this);
    int generation = generation_;
    // Kept apart from the input, which is emptied next, so that a failed send can restore it.
    std::string text = message.BodyTXT;
    // Emptied first, so an answer given at once finds the input as it will be.
    MessageInput->SetText("");
    m->UploadMessage(message, loadedID, [self, generation, text](const UploadMessagesCallback& result) {
        if (self) {
            // Called without a generation check: the recipient's count must rise even if another
            // chat is open by now. Only restoring the text depends on still being in the same
            // chat.
            self->OnUploadMessageComplete(result);
            // A message that did not go keeps its words: back in the input, unless the player typed on.
            if (!result.IsSuccess && self->generation_ == generation && self->MessageInput && self->MessageInput->text().empty())
                self->MessageInput->SetText(text);
        } else if (result.IsSuccess) {
            // The window is gone but the message was stored, so the recipient's count is raised
            // straight through the manager.
            if (CorvinManager* m = Manager()) m->IncreaseUnreadMessageCount(result.ToUserID);
        }
    });
}

void FriendsMessageViewController::OnUploadMessageComplete(const UploadMessagesCallback& result) {
    if (!result.IsSuccess) return;
    // The recipient of this message, even when another chat has been opened since.
    const std::string& to = result.ToUserID.empty() ? loadedID : result.ToUserID;
    if (CorvinManager* m = Manager()) m->IncreaseUnreadMessageCount(to);
}

void FriendsMessageViewController::OnOnlineStatusUpdated() {
    if (ActivityLabel && OnlineController) ActivityLabel->text = OnlineController->GetStringLastActivity();
}

// Only asks the host to swap the two windows; the chat's own state is cleared in OnDisable.
void FriendsMessageViewController::CloseWindows() {
    CorvinManager* m = Manager();
    CorvinViewController* host = m ? m->VIEW_CONTROLLER() : nullptr;
    if (!host) return;
    host->ShowFriendsList();
    host->HideMessagingObject();
}

// ------------------------------------------------------------------ keys and closing

bool FriendsMessageViewController::AddMessageKey(const std::string& key, bool top) {
    // Keys are unique. The false for a known key tells the backward path in OnMessagesLoaded that
    // nothing was added and so nothing may be dropped.
    if (std::find(MessagesKeys.begin(), MessagesKeys.end(), key) != MessagesKeys.end()) return false;
    if (top) MessagesKeys.insert(MessagesKeys.begin(), key);
    else MessagesKeys.push_back(key);
    return true;
}

void FriendsMessageViewController::RemoveKeyAt(int position) {
    // A position outside the list is ignored, including the -1 that an empty list gives for its
    // last index.
    if (position < 0 || position >= static_cast<int>(MessagesKeys.size())) return;
    MessagesKeys.erase(MessagesKeys.begin() + position);
}

void FriendsMessageViewController::OnDisable() {
    // Raised first, so a page, nickname or live event still on its way finds the chat closed.
    ++generation_;
    MessagesLoaded = 0;
    MessagesKeys.clear();
    LastMessageKey.clear();
    RemoveListeners();
    FirstMessagesWasLoaded = false;
    SkipFirstTyping = false;
    if (CorvinManager* m = Manager(); m && !loadedID.empty()) {
        // After a log-out there is no one to clear the count for.
        CorvinBackendController* b = m->BackendController.get();
        Pellum::PellumManager* profile = Pellum::PellumManager::Instance().get();
        if (b && b->BackendIsInited && profile && profile->IsUserLogined()) m->ClearUnreadMessagesWithUser(loadedID);
        // Not tied to the login check above: the active chat is given up after a log-out as well.
        m->SetActiveUserChat("");
    }
    ShowTyping(false);
    // Ends a pending typing timer; the sign itself was already hidden by the call before.
    StopAllCoroutines();
}

}  // namespace Corvin
