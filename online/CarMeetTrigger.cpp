/*
 * Turns collider contacts into one invitation per visit. LocalCarOf filters out whatever is not
 * the player's own car, inside_ records which of its colliders are in the volume, and the first
 * one in calls the meeting.
 */
#include "online/CarMeetTrigger.h"

#include <algorithm>

#include "common/Keys.h"
#include "online/CarMeeting.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

Rigidbody* CarMeetTrigger::LocalCarOf(Collider& other) {
    auto* car = other.GetComponentInParent<VehicleController>();
    if (!car) return nullptr;
    const int multiplayer = Keys::Get(Keys::kMultiplayer);
    // Online the car must carry a network view that is ours; offline no view is needed.
    if (multiplayer == 1) {
        auto* view = car->GetComponent<NetworkView>();
        if (!view || !view->IsMine()) return nullptr;
    } else if (multiplayer != 0) {
        return nullptr;
    }
    return car->GetComponent<Rigidbody>();
}

void CarMeetTrigger::OnTriggerEnter(Collider& other) {
    Rigidbody* rigid = LocalCarOf(other);
    if (!rigid || !metManager) return;
    // A car of several colliders drives in once.
    const bool first = inside_.empty();
    if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.push_back(&other);
    if (!first) return;
    metManager->ShowRaceMessage(rigid, CoverTrigger, !CoverTrigger && SpecialEventTrigger);
}

// A collider that was never recorded is simply not found. With two colliders inside, both must
// leave before the car can be invited again.
void CarMeetTrigger::OnTriggerExit(Collider& other) {
    auto it = std::find(inside_.begin(), inside_.end(), &other);
    if (it != inside_.end()) inside_.erase(it);
}
