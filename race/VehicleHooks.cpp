/*
 * Fills two slots of the hook set that the vehicle controller shares. The lambdas capture nothing
 * and look the race session up on each call, so they can be installed before a session exists.
 */
#include "race/VehicleHooks.h"

#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {

namespace {
// Clearance above the marker, so the body is not dropped into the road.
constexpr float kMarkerClearance = 1.0f;
}  // namespace

void InstallVehicleHooks() {
    VehicleHooks& hooks = VehicleController::gameHooks;
    hooks.backfireSuppressed = [](const VehicleController&) {
        const RaceManager* race = RaceManager::instance.get();
        return race && (race->_raceState == RaceState::Complete || race->_raceState == RaceState::Replay);
    };
    // False means `place` was left unwritten: no session, no Statistics on the car, or no target.
    hooks.resetPlace = [](VehicleController& car, ResetCause, Pose& place) {
        if (!RaceManager::instance) return false;
        const Statistics* stats = car.GetComponent<Statistics>();
        if (!stats || !stats->target) return false;
        const Transform& marker = stats->target->transform();
        place.position = marker.position() + Vector3::up * kMarkerClearance;
        place.rotation = marker.rotation();
        return true;
    };
}

}  // namespace Vrak
