/*
 * Passes requests for a window through Show, which fills an empty slot, brings the window to the
 * front and makes it visible. The popup, chat and toast calls then look up the controller inside
 * the window and hand it the message or user ID. Hiding leaves the slot filled, so the next show
 * reuses the same object. The friends list also needs a logged-in user and keeps a reference to
 * its controller for the rows.
 */
#include "social/friends/CorvinViewController.h"

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendsListViewController.h"
#include "social/friends/FriendsMessageViewController.h"
#include "social/friends/NotificationViewController.h"
#include "social/friends/PopupViewController.h"
#include "social/profile/PellumManager.h"

namespace Corvin {

namespace Log = tolvan::Log;

namespace {
// The fallback is static so that the returned reference stays valid after the call.
const CorvinSettings& Settings() {
    static const CorvinSettings none;
    CorvinManager* m = CorvinManager::Instance().get();
    return m ? m->FRIENDS_SETTING() : none;
}

// An empty slot is left alone, so hiding a window that was never opened, as at log-out, does no
// harm.
void Hide(tolvan::Ref<tolvan::SceneObject>& slot) {
    if (slot) slot->SetActive(false);
}
}  // namespace

// Returns null if the window cannot be made; the slot then stays empty and the next call tries
// again. The template path matters only while the slot is empty, so a path changed later does not
// replace an existing window.
tolvan::SceneObject* CorvinViewController::Show(tolvan::Ref<tolvan::SceneObject>& slot, const std::string& templatePath) {
    if (!slot) {
        // The chat window and the toast come with their own work; until then their slots stay empty.
        if (templatePath.empty()) return nullptr;
        if (!tolvan::World::HasTemplate(templatePath)) {
            Log::Errorf("Friends: no window template \"{}\"", templatePath);
            return nullptr;
        }
        slot = gameObject().world().Instantiate(templatePath, {0, 0, 0}, tolvan::Quat{1, 0, 0, 0}, &gameObject().transform());
        if (!slot) return nullptr;
    }
    // Reordering on each show, not just at creation, brings a reused window in front of those
    // opened since.
    slot->transform().SetAsLastSibling();
    slot->SetActive(true);
    // The toast stays above every window it announces.
    if (NotificationViewObject && NotificationViewObject.get() != slot.get() && NotificationViewObject->activeSelf())
        NotificationViewObject->transform().SetAsLastSibling();
    return slot.get();
}

void CorvinViewController::ShowFriendsList() {
    Pellum::PellumManager* profile = Pellum::PellumManager::Instance().get();
    if (!profile || !profile->IsUserLogined()) {
        Log::Error("Unable to show friend list. You must log in first");
        return;
    }
    // This must be read before Show fills the slot; afterwards a new window could not be told from
    // a reused one.
    const bool first = !FriendsListViewObject;
    tolvan::SceneObject* window = Show(FriendsListViewObject, Settings().FriendsListUIPrefab);
    if (window && first) FriendListController = window->GetComponentInChildren<FriendsListViewController>(true);
}

void CorvinViewController::HideFriendsList() { Hide(FriendsListViewObject); }
void CorvinViewController::HidePopupMSG() { Hide(PopupViewObject); }
void CorvinViewController::HideMessagingObject() { Hide(MessageViewObject); }

// The window is reused, so each message is set up anew and replaces the one shown before.
void CorvinViewController::ShowPopupMSG(const PopupMSG& message) {
    tolvan::SceneObject* window = Show(PopupViewObject, Settings().PopupUIPrefab);
    if (!window) return;
    if (auto* popup = window->GetComponentInChildren<PopupViewController>()) popup->SetupMSG(message);
}

void CorvinViewController::ShowMessagingWith(const std::string& userID) {
    tolvan::SceneObject* window = Show(MessageViewObject, Settings().MessageWindowsPrefab);
    if (!window) return;
    if (auto* chat = window->GetComponentInChildren<FriendsMessageViewController>()) chat->LoadUserMessages(userID);
}

void CorvinViewController::ShowNotification(const NotificationMSG& message) {
    tolvan::SceneObject* window = Show(NotificationViewObject, Settings().NotificationPrefab);
    if (!window) return;
    if (auto* toast = window->GetComponentInChildren<NotificationViewController>()) toast->ShowNotification(message);
}

// Null until ShowFriendsList has made the window once; hiding the window does not clear it.
FriendsListViewController* CorvinViewController::GetFriendsListController() const { return FriendListController.get(); }

// Tests the whole parent chain: a list that is active itself but sits under an inactive parent
// does not count as shown.
bool CorvinViewController::IsFriendsListShown() const { return FriendsListViewObject && FriendsListViewObject->activeInHierarchy(); }

}  // namespace Corvin
