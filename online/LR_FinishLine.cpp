/*
 * Passes a trigger entry on to the manager, ignoring colliders that belong to no vehicle.
 */
#include "online/LR_FinishLine.h"

#include "online/LazerRaceManager.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

using namespace tolvan;

void LR_FinishLine::OnTriggerEnter(Collider& other) {
    if (!Manager || !other.GetComponentInParent<VehicleController>()) return;
    Manager->CheckFinish();
}
