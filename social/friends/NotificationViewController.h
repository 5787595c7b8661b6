#pragma once
// The in-game toast: slides in from the top with the sender's avatar, a title and a text,
// plays its sound, waits, and slides back out. One at a time; others are dropped.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/core/math.h"

namespace tolvan {
class AudioSource;
class RectTransform;
class Text;
}  // namespace tolvan

namespace Corvin {

class FriendsAvatarViewController;

struct NotificationMSG {
    std::string UserID;
    std::string Title;
    std::string Message;
};

class NotificationViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::AudioSource> Source;
    tolvan::Ref<tolvan::SceneObject> WindowObject;
    tolvan::Ref<tolvan::Text> Title;
    tolvan::Ref<tolvan::Text> Message;
    tolvan::Ref<FriendsAvatarViewController> Avatar;
    float MoveSpeed = 600;
    float WaitTime = 3;
    float TopPositionY = 200;
    tolvan::Ref<tolvan::RectTransform> RTransform;
    tolvan::Vec2 StartPosition;
    bool IsInAmination = false;

    void Awake() override;
    void ShowNotification(const NotificationMSG& message);
    void OnAvatarLoaded();
    void AnimateNotification();
    void HideNotification();
    tolvan::Routine OnAnimate();

private:
    void PlaceWindow(float y);
    bool slideStarted_ = false;  // this toast's slide has begun
};

}  // namespace Corvin
