/*
 * Runs one toast from ShowNotification to HideNotification, with IsInAmination turning further
 * messages away in between. The window waits at TopPositionY until the avatar view reports, or
 * starts at once if there is none, and OnAnimate then moves it in, holds it and moves it out.
 * Awake must have stored StartPosition before, since the slide ends there.
 */
#include "social/friends/NotificationViewController.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "social/friends/FriendsAvatarViewController.h"

namespace Corvin {

void NotificationViewController::Awake() {
    if (!WindowObject) return;
    RTransform = WindowObject->GetComponent<tolvan::RectTransform>();
    if (RTransform) StartPosition = RTransform->anchoredPosition;
}

void NotificationViewController::PlaceWindow(float y) {
    if (RTransform) RTransform->anchoredPosition = {0, y};
}

void NotificationViewController::ShowNotification(const NotificationMSG& message) {
    if (IsInAmination) return;  // toasts are not queued
    if (WindowObject) WindowObject->SetActive(true);
    PlaceWindow(TopPositionY);
    slideStarted_ = false;
    if (Avatar) {
        // Registered before LoadAvatar, so a report made during that call is not missed; the check
        // on self covers one that comes after the component is gone.
        Avatar->AddOnProfileImageGettedEvent(
            [self = tolvan::Ref<NotificationViewController>(*this)](const Pellum::CallbackGetProfileImage*) {
                if (self) self->OnAvatarLoaded();
            });
        Avatar->LoadAvatar(message.UserID);
    }
    // The title is a name on a plain label; the text is a peer's, escaped for its markup label.
    if (Title) Title->text = message.Title;
    if (Message) Message->text = tolvan::EscapeRichText(message.Message);
    IsInAmination = true;
    if (Source) Source->Play();
    if (!Avatar) OnAvatarLoaded();
}

void NotificationViewController::OnAvatarLoaded() {
    // The avatar view reports again when a newer download replaces a cached picture; the
    // toast has already begun its one slide by then.
    if (slideStarted_) return;
    slideStarted_ = true;
    StartCoroutine(OnAnimate());
}

void NotificationViewController::AnimateNotification() { StartCoroutine(OnAnimate()); }

tolvan::Routine NotificationViewController::OnAnimate() {
    if (WindowObject) WindowObject->SetActive(true);
    float y = TopPositionY;
    PlaceWindow(y);
    // With a StartPosition.y of 0 and the default values, 200 units at 600 per second take about a
    // third of a second each way.
    while (y > StartPosition.y) {
        co_await tolvan::NextFrame();
        y -= MoveSpeed * tolvan::Time::deltaTime();
        PlaceWindow(y);
    }
    co_await tolvan::Wait(WaitTime);
    while (y < TopPositionY) {
        co_await tolvan::NextFrame();
        y += MoveSpeed * tolvan::Time::deltaTime();
        PlaceWindow(y);
    }
    HideNotification();
}

void NotificationViewController::HideNotification() {
    IsInAmination = false;
    slideStarted_ = false;
    // This also ends the OnAnimate that called it, so the call has to stay the last step there;
    // called from elsewhere, it cuts a running slide short.
    StopAllCoroutines();
    if (WindowObject) WindowObject->SetActive(false);
    if (Title) Title->text.clear();
    if (Message) Message->text.clear();
    if (RTransform) RTransform->anchoredPosition = StartPosition;
}

}  // namespace Corvin
