#include "social/friends/OnlineStatusController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void OnlineStatusController::OnDisable() {}
void OnlineStatusController::StartCheck() {}
bool OnlineStatusController::IsOnline() const { return {}; }
std::string OnlineStatusController::GetStringLastActivity() const { return {}; }

}  // namespace Corvin
