#pragma once
// A row of the friends window: name, avatar, online dot, the buttons of the active tab, and
// on the chats tab the last message and the unread count. Carries out its buttons' requests.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Color.h"
#include "social/friends/CorvinRecords.h"
#include "social/profile/PellumRecords.h"

namespace tolvan {
class Image;
class Text;
}  // namespace tolvan

namespace Corvin {

class FriendsAvatarViewController;
class FriendsListViewController;
class NavigationBarView;
class OnlineStatusController;

class FriendItemView : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Text> FullNameLabel;
    tolvan::Ref<tolvan::Text> UnreadMessageLabel;
    tolvan::Ref<tolvan::SceneObject> AddToFriendBtn;
    tolvan::Ref<tolvan::SceneObject> AcceptFriendBtn;
    tolvan::Ref<tolvan::SceneObject> DeclineFriendBtn;
    tolvan::Ref<tolvan::SceneObject> RejectFriendBtn;
    tolvan::Ref<tolvan::SceneObject> RemoveFriendBtn;
    tolvan::Ref<tolvan::SceneObject> SendMessageBtn;
    tolvan::Ref<tolvan::SceneObject> LastMessageObject;
    tolvan::Ref<FriendsAvatarViewController> AvatarView;
    tolvan::Ref<OnlineStatusController> OnlineController;
    tolvan::Ref<tolvan::Image> OnlineImage;
    tolvan::Color OnlineColor{0.2f, 0.85f, 0.3f, 1};
    tolvan::Color OfflineColor{0.55f, 0.55f, 0.55f, 1};
    std::optional<Pellum::User> CurrentUser;

    void DisplayInfo(const Pellum::User& user);
    void ClearData();
    void HideAllBtns();
    void AddToFriend();
    void AcceptFriend();
    void RejectFriend();
    void CancelPending();
    void RemoveFriend();
    void OnFriendRemovalApproved();
    void OnAvatarClick();
    void OnClickFullArea();
    void OnOnlineStatusUpdated();

private:
    FriendsListViewController* ListController() const;
    NavigationBarView* NavigationBar() const;
    FriendsTabState CurrentTab() const;
    // Whether the row still shows this user when an answer comes.
    bool Shows(const std::string& userID) const { return CurrentUser && CurrentUser->UserID == userID; }
    void RemoveConfirmed(const std::string& userID);
};

}  // namespace Corvin
