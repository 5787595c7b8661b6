#include "social/friends/NotificationViewController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void NotificationViewController::Awake() {}
void NotificationViewController::ShowNotification(const NotificationMSG& message) {}
void NotificationViewController::OnAvatarLoaded() {}
void NotificationViewController::AnimateNotification() {}
void NotificationViewController::HideNotification() {}

}  // namespace Corvin
