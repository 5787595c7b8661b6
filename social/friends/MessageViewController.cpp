#include "social/friends/MessageViewController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void MessageViewController::SaveResetValue() {}
void MessageViewController::ResetRects() {}
void MessageViewController::LoadMedia(const Message& message) {}
void MessageViewController::LoadText() {}
void MessageViewController::LoadGraphics() {}
bool MessageViewController::isMine() const { return {}; }
void MessageViewController::UpdateUIRect() {}
void MessageViewController::GetProfileImage() {}

}  // namespace Corvin
