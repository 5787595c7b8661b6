#include "social/friends/FriendsListViewController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void FriendsListViewController::OnEnable() {}
void FriendsListViewController::OnDisable() {}
void FriendsListViewController::ResetLoader() {}
void FriendsListViewController::AutoLoadContent(bool forward) {}
void FriendsListViewController::LoadContent(int startIndex, int endIndex, bool forward) {}
void FriendsListViewController::OnUsersLoaded(const GetFriendsCallback& result) {}
void FriendsListViewController::AddUserKey(const std::string& key) {}
void FriendsListViewController::OnSearch() {}
void FriendsListViewController::UpdateBadgeCount() {}
void FriendsListViewController::OnRequestCountUpdated(const OnBadgeUpdatedCallback& counts) {}
void FriendsListViewController::OnNewMessageRecived(const OnNewMessageRecivedCallback& message) {}
NavigationBarView* FriendsListViewController::GetNavigationBarController() const { return {}; }

}  // namespace Corvin
