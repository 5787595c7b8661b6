#include "scenes/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/vehicle/VehicleController.h"
#include "race/PlayerControl.h"
#include "race/Statistics.h"

namespace tolvan::scenes {

void Autopilot::Start() {
    if (auto* input = GetComponent<Vrak::PlayerControl>()) input->SetEnabled(false);
}

void Autopilot::FixedUpdate() {
    auto* car = GetComponent<VehicleController>();
    auto* stats = GetComponent<Vrak::Statistics>();
    if (!car || !stats || !stats->target) return;
    Transform& me = transform();
    Vec3 toTarget = stats->target->transform().position() - me.position();
    toTarget.y = 0;
    Vec3 forward = me.forward();
    forward.y = 0;
    if (SqrMagnitude(toTarget) < 0.01f || SqrMagnitude(forward) < 0.01f) return;
    float heading = SignedAngle(forward, toTarget, Vector3::up);
    car->steerInput = std::clamp(heading / maxSteerAngle, -1.0f, 1.0f);
    // Slow down for what the marker already turns into, not only for the present error.
    float turn = std::fabs(heading);
    float wanted = Lerp(straightSpeed, cornerSpeed, std::clamp(turn / 45.0f, 0.0f, 1.0f));
    float speed = car->speed;
    car->gasInput = speed < wanted ? 1.0f : 0.0f;
    car->brakeInput = speed > wanted + 15 ? 1.0f : 0.0f;
    car->handbrakeInput = 0;
}

}  // namespace tolvan::scenes
