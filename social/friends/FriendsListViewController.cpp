/*
 * Fills the friends window's recycled rows with a page of users, chats or search results, and
 * keeps the navigation bar's counts current while the window is enabled. A load runs from
 * AutoLoadContent or OnSearch through LoadContent to the manager, and its answer comes back to
 * OnUsersLoaded. UsersLoaded and UsersKeys tell the next load where to continue, so ResetLoader
 * clears them together before a list is read from the start. CurrentRequestID is raised before a
 * load is asked for, and an answer with another id fills no rows.
 */
#include "social/friends/FriendsListViewController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/InputField.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendItemView.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/NavigationBarView.h"
#include "social/profile/PellumManager.h"

namespace Corvin {

namespace Log = tolvan::Log;

namespace {
CorvinManager* Manager() { return CorvinManager::Instance().get(); }

// Gives an empty string while there is no manager or backend controller, so a query can be built
// before either exists.
std::string OwnUserID() {
    CorvinManager* m = Manager();
    CorvinBackendController* b = m ? m->BACKEND_CONTROLLER() : nullptr;
    return b ? b->MyId("FriendsListViewController") : std::string();
}

// The handler names under which this window is known to the manager's events.
const std::string kNewMessageHandler = "OnNewMessageRecived";
// The owner and the name together are what RemoveListeners passes to detach, so attaching and
// detaching must use the same constants.
const std::string kBadgeHandler = "OnRequestCountUpdated";
}  // namespace

// The Friend tab goes through the navigation bar on the first showing and reloads directly once
// WasHiden is set. A window closed on the Search tab opens on the friends tab again.
void FriendsListViewController::OnEnable() {
    AddListeners();
    switch (CurrentTabState) {
        case FriendsTabState::Messanging:
        case FriendsTabState::Requested:
        case FriendsTabState::Pending:
            ResetLoader();
            AutoLoadContent(true);
            break;
        case FriendsTabState::Friend:
            if (WasHiden) {
                ResetLoader();
                AutoLoadContent(true);
            } else if (NavigationBar) {
                NavigationBar->OnFriends();
            }
            break;
        case FriendsTabState::Search:
            if (NavigationBar) NavigationBar->OnFriends();
            break;
    }
    UpdateBadgeCount();
}

void FriendsListViewController::OnDisable() {
    RemoveListeners();
    WasHiden = true;
}

void FriendsListViewController::AddListeners() {
    // A second enable without a disable between them would attach twice.
    RemoveListeners();
    // The count is built up from the added and removed events alone, so it has to start from zero
    // whenever the listeners are attached again.
    PendingCount = 0;
    CorvinManager* m = Manager();
    if (!m) return;
    tolvan::Ref<FriendsListViewController> self(this);
    m->AddOnNewMessageRecivedAction(this, kNewMessageHandler, [self](const OnNewMessageRecivedCallback& message) {
        if (self) self->OnNewMessageRecived(message);
    });
    newMessageAttached_ = true;
    // With ForceAddToFriends set, neither the badge handler nor the sent-request listeners are
    // attached; the new-message handler above already is.
    if (m->FRIENDS_SETTING().ForceAddToFriends) return;
    m->AddOnBadgeCountUpdatedAction(this, kBadgeHandler, [self](const OnBadgeUpdatedCallback& counts) {
        if (self) self->OnRequestCountUpdated(counts);
    });
    badgeAttached_ = true;
    if (!m->IsBackendInited()) return;
    DRPendingFriends = m->GetPendingFriendCountReferece();
    if (!DRPendingFriends.valid()) return;
    // The client is remembered weakly so that RemoveListeners takes the ids back to the client
    // that was current here, without keeping it alive.
    pendingClient_ = m->BACKEND_CONTROLLER()->Database;
    pendingAdded_ = DRPendingFriends.OnChildAdded([self](const tolvan::backend::ChildEvent& e) {
        if (self) self->OnPendingCountUpdated(e);
    });
    pendingRemoved_ = DRPendingFriends.OnChildRemoved([self](const tolvan::backend::ChildEvent& e) {
        if (self) self->OnPendingCountDecreased(e);
    });
}

void FriendsListViewController::RemoveListeners() {
    PendingCount = 0;
    if (CorvinManager* m = Manager()) {
        if (newMessageAttached_) m->RemoveOnNewMessageRecivedAction(this, kNewMessageHandler);
        if (badgeAttached_) m->RemoveOnBadgeCountUpdatedAction(this, kBadgeHandler);
    }
    // Flags and ids are reset even when the manager or the client is gone, which makes a second
    // call do nothing.
    newMessageAttached_ = badgeAttached_ = false;
    if (auto client = pendingClient_.lock()) {
        if (pendingAdded_) client->RemoveListener(pendingAdded_);
        if (pendingRemoved_) client->RemoveListener(pendingRemoved_);
    }
    pendingAdded_ = pendingRemoved_ = 0;
    pendingClient_.reset();
}

void FriendsListViewController::OnPendingCountUpdated(const tolvan::backend::ChildEvent& event) {
    if (event.DatabaseError) {
        Log::Warningf("Friends: the sent requests could not be read: {}", event.DatabaseError->FullText());
        // An error shows zero on the bar but leaves PendingCount as it was.
        if (NavigationBar) NavigationBar->UpdatePendingCount(0);
        return;
    }
    ++PendingCount;
    if (NavigationBar) NavigationBar->UpdatePendingCount(PendingCount);
}

void FriendsListViewController::OnPendingCountDecreased(const tolvan::backend::ChildEvent& event) {
    if (event.DatabaseError) {
        Log::Warningf("Friends: the sent requests could not be read: {}", event.DatabaseError->FullText());
        if (NavigationBar) NavigationBar->UpdatePendingCount(0);
        return;
    }
    // Held at zero: a removal that arrives while the count is 0 leaves 0, not -1.
    PendingCount = std::max(0, PendingCount - 1);
    if (NavigationBar) NavigationBar->UpdatePendingCount(PendingCount);
}

// Leaves CurrentRequestID alone, so a caller must raise it, directly or through AutoLoadContent,
// for answers still on their way to be dropped.
void FriendsListViewController::ResetLoader() {
    UsersLoaded = 0;
    UsersKeys.clear();
    if (ScrollView) {
        ScrollView->ResetSroll();
        ScrollView->HideAllScrollItems();
    }
}

void FriendsListViewController::AutoLoadContent(bool forward) {
    if (CorvinManager* m = Manager()) {
        m->CleanUnusedObjectsFromMemory();
        if (m->IsBackendInited()) m->BACKEND_CONTROLLER()->CancelAllActiveTasks();
    }
    // Raised even when nothing is loaded afterwards, so answers to earlier loads no longer match.
    ++CurrentRequestID;
    if (CurrentTabState == FriendsTabState::Search) return;
    const int rows = ScrollView ? ScrollView->GetContentListCount() : 0;
    if (forward) {
        // UsersLoaded is the index just past the bottom row. With 10 rows the first load asks for
        // 0 to 10; at 16 loaded and an AutoLoadCount of 3, the next asks for 16 to 19.
        if (UsersLoaded <= 0) LoadContent(UsersLoaded, rows, true);
        else LoadContent(UsersLoaded, UsersLoaded + AutoLoadCount, true);
    } else {
        // The rows just above the top one. With 16 loaded and 10 rows, the list shows 6 to 15 and
        // this asks for 3 to 5.
        LoadContent(UsersLoaded - rows - AutoLoadCount, UsersLoaded - rows - 1, false);
    }
}

void FriendsListViewController::LoadContent(int startIndex, int endIndex, bool forward) {
    GetFriendsQuery query;
    query.startIndex = startIndex;
    query.endIndex = endIndex;
    query.forward = forward;
    query.ownerID = OwnUserID();
    // A backward load with nothing above the top ends here: 10 loaded on 10 rows gives an end of
    // -1. It returns before BlockScroll, as no answer would come to unblock the list.
    if (endIndex < 0) return;
    if (forward) {
        const int bottom = UsersLoaded - 1;
        // Continues from the key of the bottom row, UsersKeys[15] when 16 are loaded. An empty key
        // stands for the first page.
        query.indexKey = (UsersKeys.empty() || bottom < 0 || bottom >= static_cast<int>(UsersKeys.size())) ? std::string()
                                                                                                          : UsersKeys[static_cast<size_t>(bottom)];
    } else {
        // Fewer rows above the top than AutoLoadCount give a negative start: 12 loaded on 10 rows
        // asks for -1 to 1, read as 0 to 1.
        query.startIndex = std::max(0, query.startIndex);
        // Keys above the list's top were loaded before; a gap (none there) reads as a first page.
        if (query.startIndex < static_cast<int>(UsersKeys.size())) query.indexKey = UsersKeys[static_cast<size_t>(query.startIndex)];
    }
    query.RequestID = CurrentRequestID;
    CorvinManager* m = Manager();
    if (!m) return;
    tolvan::Ref<FriendsListViewController> self(this);
    // A search answer carries no request id of its own: it takes the one it was asked under,
    // so the answer of an earlier search that comes back late is dropped like any other.
    const bool search = CurrentTabState == FriendsTabState::Search;
    // The tab kind and the id are captured at the time of asking, because both may have changed
    // when the answer arrives. The result is const, so a search answer is copied before it is
    // stamped.
    auto answer = [self, search, id = CurrentRequestID](const GetFriendsCallback& result) {
        if (!self) return;
        if (!search) return self->OnUsersLoaded(result);
        GetFriendsCallback stamped = result;
        stamped.RequestID = id;
        self->OnUsersLoaded(stamped);
    };
    // Blocked before the request goes out, so an answer given at once still finds the block to
    // lift.
    if (ScrollView) ScrollView->BlockScroll();
    switch (CurrentTabState) {
        case FriendsTabState::Search:
            m->SearchFriends(SearchInput ? SearchInput->text() : std::string(), answer);
            break;
        case FriendsTabState::Messanging:
            query.Type = CurrentTabState;
            m->GetMessageListAt(query, answer);
            break;
        default:
            // Requested, Pending and Friend share this request; query.Type tells them apart.
            query.Type = CurrentTabState;
            m->GetFriendsAt(query, answer);
            break;
    }
}

void FriendsListViewController::OnUsersLoaded(const GetFriendsCallback& result) {
    // Comes before the id is checked, so a failed or outdated answer releases the list too.
    if (ScrollView) ScrollView->UnblockScroll();
    const bool search = CurrentTabState == FriendsTabState::Search;
    if (result.IsSuccess && result.RequestID == CurrentRequestID && ScrollView) {
        const int rows = ScrollView->GetContentListCount();
        int count = static_cast<int>(result.users.size());
        // Search results are not paged, so only as many as there are rows can be shown: 40 results
        // on 10 rows place the first 10.
        if (search) count = std::clamp(count, 0, rows);
        std::vector<ScrollViewItem*> filled = ScrollView->PushItem(count, result.forward);
        for (size_t i = 0; i < filled.size() && i < result.users.size(); ++i) {
            if (auto* row = filled[i]->GetComponent<FriendItemView>()) row->DisplayInfo(result.users[i]);
            if (result.forward) {
                ++UsersLoaded;
                const bool chats = CurrentTabState == FriendsTabState::Messanging;
                // Chats are paged by their database key, the other tabs by user id; LoadContent
                // hands the stored key back as indexKey.
                if (chats && i < result.databaseKey.size()) AddUserKey(result.databaseKey[i]);
                else if (!chats) AddUserKey(result.users[i].UserID);
            } else {
                // Filling a row at the top moves the bottom up by one: three rows take 16 to 13.
                // The keys stay, so scrolling down again can use them.
                --UsersLoaded;
            }
        }
        if (!result.forward) ScrollView->UpdateScrollViewPosition(filled, false);
    }
    if (LoadingUI) LoadingUI->SetActive(false);
}

void FriendsListViewController::AddUserKey(const std::string& key) {
    if (std::find(UsersKeys.begin(), UsersKeys.end(), key) == UsersKeys.end()) UsersKeys.push_back(key);
}

void FriendsListViewController::OnSearch() {
    if (LoadingUI) LoadingUI->SetActive(true);
    ++CurrentRequestID;
    if (CorvinManager* m = Manager(); m && m->IsBackendInited()) m->BACKEND_CONTROLLER()->CancelAllActiveTasks();
    ResetLoader();
    // ResetLoader has set UsersLoaded to 0, so the range passes the checks in LoadContent, but
    // SearchFriends gets only the text. The current tab must already be Search for that branch to
    // be taken.
    LoadContent(UsersLoaded, UsersLoaded + AutoLoadCount, true);
}

// Asks once for the current counts, which go through the same handler as later badge events.
void FriendsListViewController::UpdateBadgeCount() {
    CorvinManager* m = Manager();
    if (!m) return;
    tolvan::Ref<FriendsListViewController> self(this);
    m->GetBadgeCount([self](const OnBadgeUpdatedCallback& counts) {
        if (self) self->OnRequestCountUpdated(counts);
    });
}

void FriendsListViewController::OnRequestCountUpdated(const OnBadgeUpdatedCallback& counts) {
    if (!NavigationBar) return;
    // The friends tab's badge counts the requests waiting for an answer, as the requests tab's does.
    NavigationBar->UpdateRequestCount(counts.FriendsCount);
    NavigationBar->UpdateFriendsCount(counts.FriendsCount);
    NavigationBar->UpdateMessageCount(counts.MessagesCount);
}

void FriendsListViewController::OnNewMessageRecived(const OnNewMessageRecivedCallback&) {
    // Only the chat list depends on messages; it is read again from the top, so the scroll
    // position is given up.
    if (CurrentTabState != FriendsTabState::Messanging) return;
    ResetLoader();
    AutoLoadContent(true);
}

NavigationBarView* FriendsListViewController::GetNavigationBarController() const {
    return NavigationBar ? NavigationBar.get() : GetComponent<NavigationBarView>();
}

}  // namespace Corvin
