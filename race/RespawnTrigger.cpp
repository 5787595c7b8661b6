/*
 * Searches from the entering object up through its parents for a VehicleController and sets only
 * that vehicle's position; other objects are ignored.
 */
#include "race/RespawnTrigger.h"

#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {

void RespawnTrigger::OnTriggerEnter(Collider& other) { EnteredTrigger(other.gameObject()); }

void RespawnTrigger::EnteredTrigger(SceneObject& other) {
    if (auto* vehicle = other.GetComponentInParent<VehicleController>()) vehicle->transform().SetPosition(SpawnPosition);
}

}  // namespace Vrak
