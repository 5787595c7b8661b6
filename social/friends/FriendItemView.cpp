#include "social/friends/FriendItemView.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void FriendItemView::DisplayInfo(const Pellum::User& user) {}
void FriendItemView::ClearData() {}
void FriendItemView::HideAllBtns() {}
void FriendItemView::AddToFriend() {}
void FriendItemView::AcceptFriend() {}
void FriendItemView::RejectFriend() {}
void FriendItemView::CancelPending() {}
void FriendItemView::RemoveFriend() {}
void FriendItemView::OnFriendRemovalApproved() {}
void FriendItemView::OnAvatarClick() {}
void FriendItemView::OnClickFullArea() {}
void FriendItemView::OnOnlineStatusUpdated() {}

}  // namespace Corvin
