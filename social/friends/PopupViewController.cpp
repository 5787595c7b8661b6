#include "social/friends/PopupViewController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void PopupViewController::SetupMSG(const PopupMSG& message) {}
void PopupViewController::OnYesClick() {}
void PopupViewController::OnNoClick() {}
void PopupViewController::ResetMSG() {}

}  // namespace Corvin
