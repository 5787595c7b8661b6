#pragma once
// The friends component on the profile's object: its manager and parts, its window host on
// the profile windows' canvas, the friends window, friend row and yes/no popup templates,
// and the count badge a menu button carries.
#include <string>

namespace tolvan {
class SceneObject;
}  // namespace tolvan

namespace tolvan::scenes {

inline const std::string kFriendsWindowTemplate = "Corvin/FriendsListWindow";
inline const std::string kFriendRowTemplate = "Corvin/FriendRow";
inline const std::string kFriendsPopupTemplate = "Corvin/PopupWindow";
inline constexpr int kFriendsListRows = 8;  // the recycled rows behind every list, however long

// Registers the templates (once).
void RegisterFriendsWindows();
// The manager, its backend, live-update and cache parts on root, and the window host as root's
// next child (under windows made later, so the profile's windows open over the friends').
void AddFriendsManager(SceneObject& root);
// A count badge at the button's top-right corner: requests and unread messages together.
void AddFriendsBadge(SceneObject& button);

}  // namespace tolvan::scenes
