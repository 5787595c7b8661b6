#pragma once
// Host of the friends component's four windows: the friends list, the yes/no popup, the chat
// window and the toast. Each is made from its settings template on first show, then only
// shown and hidden.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "social/friends/NotificationViewController.h"
#include "social/friends/PopupViewController.h"

namespace Corvin {

class FriendsListViewController;

class CorvinViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> FriendsListViewObject;
    tolvan::Ref<tolvan::SceneObject> PopupViewObject;
    tolvan::Ref<tolvan::SceneObject> MessageViewObject;
    tolvan::Ref<tolvan::SceneObject> NotificationViewObject;
    tolvan::Ref<FriendsListViewController> FriendListController;

    void ShowFriendsList();
    void HideFriendsList();
    void ShowPopupMSG(const PopupMSG& message);
    void HidePopupMSG();
    void ShowMessagingWith(const std::string& userID);
    void HideMessagingObject();
    void ShowNotification(const NotificationMSG& message);
    FriendsListViewController* GetFriendsListController() const;
    bool IsFriendsListShown() const;

private:
    // The window of a slot, made from its template the first time, brought to the front and shown.
    tolvan::SceneObject* Show(tolvan::Ref<tolvan::SceneObject>& slot, const std::string& templatePath);
};

}  // namespace Corvin
