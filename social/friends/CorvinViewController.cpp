#include "social/friends/CorvinViewController.h"

#include "social/friends/FriendsListViewController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

FriendsListViewController* CorvinViewController::GetFriendsListController() const { return FriendListController.get(); }
void CorvinViewController::ShowFriendsList() {}
void CorvinViewController::HideFriendsList() {}
void CorvinViewController::ShowPopupMSG(const PopupMSG&) {}
void CorvinViewController::HidePopupMSG() {}
void CorvinViewController::ShowMessagingWith(const std::string&) {}
void CorvinViewController::HideMessagingObject() {}
void CorvinViewController::ShowNotification(const NotificationMSG&) {}

}  // namespace Corvin
