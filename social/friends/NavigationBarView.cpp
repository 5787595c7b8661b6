#include "social/friends/NavigationBarView.h"
#include "social/friends/FriendsListViewController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

FriendsListViewController* NavigationBarView::GetUsersDataLoader() const { return UserLoader.get(); }
void NavigationBarView::Init() {}
void NavigationBarView::OnFriends() {}
void NavigationBarView::OnRequest() {}
void NavigationBarView::OnPending() {}
void NavigationBarView::OnSearch() {}
void NavigationBarView::OnMessanger() {}
void NavigationBarView::UpdateFriendsCount(int count) {}
void NavigationBarView::UpdateRequestCount(int count) {}
void NavigationBarView::UpdatePendingCount(int count) {}
void NavigationBarView::UpdateMessageCount(int count) {}

}  // namespace Corvin
