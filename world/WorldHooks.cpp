/*
 * Adds this game's damage and flame effects to the hooks shared by all vehicle controllers. Each
 * new handler runs the one it replaced and then looks up the component on the car it was given, so
 * cars without it are skipped.
 */
#include "world/WorldHooks.h"

#include "platform/engine/SceneObject.h"
#include "platform/vehicle/VehicleController.h"
#include "world/CarDamage.h"
#include "world/N2O.h"

namespace Vrak {
using tolvan::VehicleController;

void InstallWorldHooks() {
    static bool installed = false;  // once per run: the hooks chain onto what was there
    if (installed) return;
    installed = true;
    tolvan::VehicleHooks& hooks = VehicleController::gameHooks;
    // The old handler is captured before the assignment replaces it. Installing twice would chain
    // this handler onto itself, and a hit of 10 would be applied as two hits of 10.
    hooks.onDamage = [previous = hooks.onDamage](VehicleController& car, float damage) {
        if (previous) previous(car, damage);
        if (auto* carDamage = car.GetComponent<CarDamage>()) carDamage->Damage(damage);
    };
    hooks.onNitrous = [previous = hooks.onNitrous](VehicleController& car) {
        if (previous) previous(car);
        if (auto* n2o = car.GetComponent<N2O>()) n2o->EmitNos();
    };
    hooks.onBackfire = [previous = hooks.onBackfire](VehicleController& car, tolvan::BackfireCause cause) {
        if (previous) previous(car, cause);
        if (auto* n2o = car.GetComponent<N2O>()) n2o->EmitBlow();
    };
}

}  // namespace Vrak
