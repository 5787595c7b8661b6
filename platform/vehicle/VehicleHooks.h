#pragma once
// The points where the game attaches its behaviour to the vehicle controller. The platform
// only calls them; what they do (damage, nitrous flames, drift points, respawn places) is
// the game's. A hook left empty on a car falls back to the game-wide set.
#include <functional>

#include "platform/core/math.h"

namespace tolvan {

class VehicleController;

enum class BackfireCause { RevLimiter, TurboBlowOff, Deceleration };
enum class ResetCause { RolledOver, FellOut };

struct VehicleHooks {
    // End of the car's wake-up, after its preset is applied.
    std::function<void(VehicleController&)> onWake;
    // 0.1 s after the car's first frame.
    std::function<void(VehicleController&)> onSettled;
    // A collision hard enough to count; `damage` is the impulse already scaled by the
    // other side's tag.
    std::function<void(VehicleController&, float damage)> onDamage;
    // Every physics step in which the car burns nitrous.
    std::function<void(VehicleController&)> onNitrous;
    // An exhaust backfire with flames.
    std::function<void(VehicleController&, BackfireCause)> onBackfire;
    // True while backfires must stay silent (a finished race, a replay).
    std::function<bool(const VehicleController&)> backfireSuppressed;
    // After the controller's own work of each physics step.
    std::function<void(VehicleController&)> onPhysicsStep;
    // The frame the horn flag is raised.
    std::function<void(VehicleController&)> onHorn;
    // Where a rolled or fallen car goes; false leaves the choice to the controller.
    std::function<bool(VehicleController&, ResetCause, Pose& place)> resetPlace;
    // After the car was put back.
    std::function<void(VehicleController&, ResetCause)> onReset;
};

}  // namespace tolvan
