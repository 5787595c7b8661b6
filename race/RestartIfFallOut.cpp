/*
 * Any vehicle entering the volume sets it off, but the object moved to respawnPoint is the one
 * found by TagToCheck.
 */
#include "race/RestartIfFallOut.h"

#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {

void RestartIfFallOut::OnTriggerEnter(Collider& other) { EnteredTrigger(other.gameObject()); }

void RestartIfFallOut::EnteredTrigger(SceneObject& other) {
    if (!other.GetComponentInParent<VehicleController>()) return;
    if (SceneObject* tagged = FindWithTag(TagToCheck)) tagged->transform().SetPosition(respawnPoint);
}

}  // namespace Vrak
