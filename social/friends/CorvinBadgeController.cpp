#include "social/friends/CorvinBadgeController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void CorvinBadgeController::Start() {}
void CorvinBadgeController::OnDestroy() {}
void CorvinBadgeController::OnBadgeUpdated(const OnBadgeUpdatedCallback& counts) {}
void CorvinBadgeController::OnLogOut() {}

}  // namespace Corvin
