/*
 * Wraps the vehicle controllers' two shared hooks in functions that call the earlier hook first
 * and then do the garage's part. A car without a PerformanceLoader gets the earlier hook alone.
 */
#include "garage/GarageHooks.h"

#include "garage/PerformanceLoader.h"
#include "platform/engine/SceneObject.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {
using tolvan::VehicleController;

void InstallGarageHooks() {
    static bool installed = false;  // once per run: the hooks chain onto what was there
    if (installed) return;
    installed = true;
    tolvan::VehicleHooks& hooks = VehicleController::gameHooks;
    // The capture copies the old hook before the assignment replaces it; capturing by reference
    // would make the new hook call itself.
    hooks.onWake = [previous = hooks.onWake](VehicleController& car) {
        if (previous) previous(car);
        if (auto* loader = car.GetComponent<PerformanceLoader>()) loader->StartPerformanceLoader();
    };
    hooks.onSettled = [previous = hooks.onSettled](VehicleController& car) {
        if (previous) previous(car);
        if (const auto* loader = car.GetComponent<PerformanceLoader>()) {
            car.engineLevel = loader->dEngine;
            car.turboLevel = loader->dTurbo;
        }
    };
}

}  // namespace Vrak
