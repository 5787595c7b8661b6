#include "social/friends/FriendsAvatarViewController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void FriendsAvatarViewController::OnDisable() {}
void FriendsAvatarViewController::LoadAvatar(const std::string& userID) {}
void FriendsAvatarViewController::ClearData() {}
void FriendsAvatarViewController::DisplayDefaultAvatar() {}
void FriendsAvatarViewController::DisplayCachedAvatar(std::shared_ptr<tolvan::Texture2D> texture) {}
void FriendsAvatarViewController::GetProfileImage() {}
void FriendsAvatarViewController::ResizeAvarar(float size) {}

}  // namespace Corvin
