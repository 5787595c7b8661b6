/*
 * Fills one row with a user and sends its button presses to the friends manager. DisplayInfo
 * clears the row, switches on what the current tab needs and starts the requests whose answers
 * complete it. Rows can be given another user while an answer is under way, so callbacks that
 * write to the row first ask Shows whether it still has the same user. Accepting, rejecting,
 * cancelling and removing do not edit the row; on success they call the navigation bar's handler
 * for the matching tab.
 */
#include "social/friends/FriendItemView.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/CorvinViewController.h"
#include "social/friends/FriendsAvatarViewController.h"
#include "social/friends/FriendsListViewController.h"
#include "social/friends/NavigationBarView.h"
#include "social/friends/OnlineStatusController.h"

namespace Corvin {

namespace {
CorvinManager* Manager() { return CorvinManager::Instance().get(); }

void Show(const tolvan::Ref<tolvan::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

FriendsListViewController* FriendItemView::ListController() const {
    // Rows live inside the friends window; the host's reference serves a row placed elsewhere.
    if (auto* list = GetComponentInParent<FriendsListViewController>()) return list;
    CorvinManager* m = Manager();
    CorvinViewController* host = m ? m->VIEW_CONTROLLER() : nullptr;
    return host ? host->GetFriendsListController() : nullptr;
}

NavigationBarView* FriendItemView::NavigationBar() const {
    FriendsListViewController* list = ListController();
    return list ? list->GetNavigationBarController() : nullptr;
}

// With no list to ask, the row acts as on the friends tab and shows the remove and message
// buttons.
FriendsTabState FriendItemView::CurrentTab() const {
    FriendsListViewController* list = ListController();
    return list ? list->CurrentTabState : FriendsTabState::Friend;
}

// The user passed in must not be the row's own CurrentUser, because ClearData resets that before
// the copy is taken.
void FriendItemView::DisplayInfo(const Pellum::User& user) {
    const FriendsTabState tab = CurrentTab();
    // Clearing comes first since it also resets CurrentUser and hides all buttons; done later, it
    // would wipe what is set here.
    ClearData();
    CurrentUser = user;
    CorvinManager* m = Manager();
    const NameDisplayOption option = m ? m->FRIENDS_SETTING().DisplayName : NameDisplayOption::FULL_NAME;
    if (FullNameLabel) {
        // Another player's name: shown as typed, never read as markup.
        FullNameLabel->supportRichText = false;
        FullNameLabel->text = DisplayNameOf(user, option);
    }
    if (AvatarView) AvatarView->LoadAvatar(user.UserID);

    // Callbacks capture this copy, not CurrentUser, to have something to compare the row with when
    // they run.
    const std::string id = user.UserID;
    tolvan::Ref<FriendItemView> self(this);
    // ClearData has hidden everything, so a case only needs to switch on its own objects.
    switch (tab) {
        case FriendsTabState::Friend:
            Show(RemoveFriendBtn, true);
            Show(SendMessageBtn, true);
            break;
        case FriendsTabState::Requested:
            Show(AcceptFriendBtn, true);
            Show(RejectFriendBtn, true);
            break;
        case FriendsTabState::Pending:
            Show(DeclineFriendBtn, true);
            break;
        case FriendsTabState::Search:
            // The add button stays hidden until the manager says yes, so it never appears for a
            // user who cannot be added.
            if (m) m->CanAddToFriend(id, [self, id](const bool& can) {
                if (self && self->Shows(id)) Show(self->AddToFriendBtn, can);
            });
            break;
        case FriendsTabState::Messanging:
            Show(LastMessageObject, true);
            break;
    }

    if (OnlineController) {
        OnlineController->SetUser(id);
        // The action is set before StartCheck so that the first status result already has a
        // receiver.
        OnlineController->SetUpdateAction([self] {
            if (self) self->OnOnlineStatusUpdated();
        });
        OnlineController->StartCheck();
    }

    if (tab != FriendsTabState::Messanging || !m) return;
    // The row's previous user's words never stand on this user's row, even if the read fails.
    if (auto* label = LastMessageObject ? LastMessageObject->GetComponent<tolvan::Text>() : nullptr) label->text.clear();
    m->GetLastMessageWithUser(id, [self, id](const GetMessageCallback& r) {
        if (!r.IsSuccess || !self || !self->Shows(id) || !self->LastMessageObject) return;
        if (auto* label = self->LastMessageObject->GetComponent<tolvan::Text>()) {
            // The partner's own words inside a rich-text label: their markup shows as typed.
            label->supportRichText = true;
            label->text = tolvan::EscapeRichText(r.MSG.BodyTXT);
        }
    });
    m->GetUnreadCountMessageWithUser(id, [self, id](const GetUnreadCountMessageCallback& r) {
        // A count of 0 leaves the badge hidden, as ClearData set it; a count of 3 shows "+3".
        if (!r.IsSuccess || r.Count <= 0 || !self || !self->Shows(id) || !self->UnreadMessageLabel) return;
        self->UnreadMessageLabel->text = "+" + std::to_string(r.Count);
        // The badge is the label's parent object, so it is the parent that is switched on here and
        // off in HideAllBtns.
        if (tolvan::SceneObject* badge = self->UnreadMessageLabel->gameObject().parent()) badge->SetActive(true);
    });
}

// Brings the row back to showing no user. With CurrentUser empty, Shows is false for any ID, so
// answers still under way are dropped, and the button handlers return at once.
void FriendItemView::ClearData() {
    if (AvatarView) AvatarView->ClearData();
    if (FullNameLabel) FullNameLabel->text.clear();
    CurrentUser.reset();
    HideAllBtns();
    // A cleared row polls nobody.
    if (OnlineController) OnlineController->StopCheck();
    if (OnlineImage) OnlineImage->color = OfflineColor;
}

// The last message object is hidden along with the buttons, since it belongs to the chats tab
// alone. A new button must be added to this list, or it would stay visible when the row changes
// tab or user.
void FriendItemView::HideAllBtns() {
    for (auto* button : {&AddToFriendBtn, &AcceptFriendBtn, &DeclineFriendBtn, &RejectFriendBtn, &RemoveFriendBtn,
                         &SendMessageBtn, &LastMessageObject})
        Show(*button, false);
    if (UnreadMessageLabel)
        if (tolvan::SceneObject* badge = UnreadMessageLabel->gameObject().parent()) badge->SetActive(false);
}

// The button is hidden only after success and only if the row still shows the same user; after a
// failure it stays, so the user can try again.
void FriendItemView::AddToFriend() {
    CorvinManager* m = Manager();
    if (!CurrentUser || !m) return;
    const std::string id = CurrentUser->UserID;
    tolvan::Ref<FriendItemView> self(this);
    auto done = [self, id](const AddToFriendsCallback& r) {
        if (!r.IsSuccess) {
            tolvan::Log::Info("Fail to add friends");
            return;
        }
        if (self && self->Shows(id)) Show(self->AddToFriendBtn, false);
    };
    // The setting chooses between adding the friend outright and sending a request; both end in
    // the same callback.
    if (m->FRIENDS_SETTING().ForceAddToFriends) m->ForceAddToFriend(id, done);
    else m->AddToFriends(id, done);
}

// The navigation bar is looked up when the answer comes, not when the button is pressed, so no
// pointer to it is held across the wait.
void FriendItemView::AcceptFriend() {
    CorvinManager* m = Manager();
    if (!CurrentUser || !m) return;
    tolvan::Ref<FriendItemView> self(this);
    m->AcceptFriend(CurrentUser->UserID, [self](const AcceptFriendCallback& r) {
        if (!r.IsSuccess || !self) return;
        if (NavigationBarView* bar = self->NavigationBar()) bar->OnRequest();
    });
}

void FriendItemView::RejectFriend() {
    CorvinManager* m = Manager();
    if (!CurrentUser || !m) return;
    tolvan::Ref<FriendItemView> self(this);
    m->RejectFriendInvitation(CurrentUser->UserID, [self](const RejectFriendCallback& r) {
        if (!r.IsSuccess || !self) return;
        if (NavigationBarView* bar = self->NavigationBar()) bar->OnRequest();
    });
}

// Withdraws a request the user has sent, so it ends on the pending tab rather than the requests
// tab.
void FriendItemView::CancelPending() {
    CorvinManager* m = Manager();
    if (!CurrentUser || !m) return;
    tolvan::Ref<FriendItemView> self(this);
    m->CancelPendingFromFriend(CurrentUser->UserID, [self](const CancelPendingCallback& r) {
        if (!r.IsSuccess || !self) return;
        if (NavigationBarView* bar = self->NavigationBar()) bar->OnPending();
    });
}

// Nothing is removed here: the popup's "yes" leads to RemoveConfirmed. Without a view controller
// there is no way to ask, so the press is ignored.
void FriendItemView::RemoveFriend() {
    CorvinManager* m = Manager();
    CorvinViewController* host = m ? m->VIEW_CONTROLLER() : nullptr;
    if (!CurrentUser || !host) return;
    // The confirmation is for this user, even if the row shows another by the time of "yes".
    const std::string id = CurrentUser->UserID;
    tolvan::Ref<FriendItemView> self(this);
    PopupMSG message;
    message.Title = Constants::RemoveFriendsTitle;
    message.Body = Constants::RemoveFriendsMessage;
    message.OnYesCallback = [self, id] {
        if (self) self->RemoveConfirmed(id);
    };
    host->ShowPopupMSG(message);
}

// Unlike the popup's answer, this takes the user the row shows at the moment of the call.
void FriendItemView::OnFriendRemovalApproved() {
    if (CurrentUser) RemoveConfirmed(CurrentUser->UserID);
}

// Works on the ID it is given and never looks at CurrentUser, so the row may have been cleared or
// refilled since the question was asked.
void FriendItemView::RemoveConfirmed(const std::string& userID) {
    CorvinManager* m = Manager();
    if (!m) return;
    tolvan::Ref<FriendItemView> self(this);
    m->RemoveFromFriend(userID, [self](const RemoveFriendCallback& r) {
        if (!r.IsSuccess || !self) return;
        if (NavigationBarView* bar = self->NavigationBar()) bar->OnFriends();
    });
}

void FriendItemView::OnAvatarClick() {
    CorvinManager* m = Manager();
    CorvinViewController* host = m ? m->VIEW_CONTROLLER() : nullptr;
    if (!CurrentUser || !host) return;
    const std::string id = CurrentUser->UserID;
    // The ID is a copy, so opening the chat and hiding the list can change the row without
    // touching it.
    host->ShowMessagingWith(id);
    host->HideFriendsList();
}

// A click on the row itself opens the chat only on the chats tab; on the other tabs it does
// nothing.
void FriendItemView::OnClickFullArea() {
    if (CurrentTab() == FriendsTabState::Messanging) OnAvatarClick();
}

void FriendItemView::OnOnlineStatusUpdated() {
    if (OnlineImage && OnlineController) OnlineImage->color = OnlineController->IsOnline() ? OnlineColor : OfflineColor;
}

}  // namespace Corvin
