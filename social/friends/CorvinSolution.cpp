#include "social/friends/CorvinSolution.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void CorvinSolution::Start() {}
void CorvinSolution::OnDestroy() {}
void CorvinSolution::Init(const Pellum::CallbackInitBackendMessage& result) {}
void CorvinSolution::OnUserLogined(const Pellum::CallbackLoginMessage& result) {}
void CorvinSolution::OnLogOut(const Pellum::CallbackLogOut& result) {}
void CorvinSolution::HandleMessageAdded(const ChildEvent& event) {}
void CorvinSolution::HandleFriendsAdded(const ChildEvent& event) {}
void CorvinSolution::HandleBadgeUpdate(const ChildEvent* event) {}

}  // namespace Corvin
