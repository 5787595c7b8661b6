#include "scenes/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "race/PlayerControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace tolvan::scenes {

void Autopilot::Start() {
    if (auto* input = GetComponent<Vrak::PlayerControl>()) input->SetEnabled(false);
    // A drift set-up slides: take the corners slower so the racing line holds.
    if (auto* race = Vrak::RaceManager::instance.get(); race && race->_raceType == Vrak::RaceType::Drift) {
        cornerSpeed *= 0.7f;
        straightSpeed *= 0.7f;
    }
}

// The race's progress marker, else the loop's next point; false when there is neither.
bool Autopilot::Target(Vec3& at, Vec3& ahead) {
    auto* stats = GetComponent<Vrak::Statistics>();
    if (stats && stats->target) {
        at = stats->target->transform().position();
        ahead = stats->target->transform().forward();
        return true;
    }
    if (loop.empty()) return false;
    const Vec3 me = transform().position();
    if (!started_) {
        // Start at the nearest point that lies ahead.
        started_ = true;
        float best = 1e30f;
        for (size_t k = 0; k < loop.size(); ++k) {
            const float d = Distance(loop[k], me);
            if (d < best && Dot(loop[k] - me, transform().forward()) > 0) {
                best = d;
                next_ = k;
            }
        }
    }
    Vec3 flat = loop[next_] - me;
    flat.y = 0;
    if (Magnitude(flat) < reachedDistance) next_ = (next_ + 1) % loop.size();
    at = loop[next_];
    ahead = loop[(next_ + 1) % loop.size()] - loop[next_];
    return true;
}

void Autopilot::FixedUpdate() {
    auto* car = GetComponent<VehicleController>();
    Vec3 targetAt, targetAhead;
    if (!car || !Target(targetAt, targetAhead)) return;
    Transform& me = transform();
    Vec3 toTarget = targetAt - me.position();
    toTarget.y = 0;
    Vec3 forward = me.forward();
    forward.y = 0;
    if (SqrMagnitude(toTarget) < 0.01f || SqrMagnitude(forward) < 0.01f) return;
    float heading = SignedAngle(forward, toTarget, Vector3::up);
    const float dt = Time::fixedDeltaTime();
    if (reversingFor_ > 0) {
        reversingFor_ -= dt;
        car->steerInput = -std::clamp(heading / maxSteerAngle, -1.0f, 1.0f);
        car->gasInput = 0;
        car->brakeInput = 1;  // the brake pedal reverses a stopped car
        car->handbrakeInput = 0;
        return;
    }
    const bool racing = car->canControl && !car->NGear;
    sinceReverse_ += dt;
    slowFor_ = racing && std::fabs(car->speed) < 4 ? slowFor_ + dt : 0;
    if (slowFor_ > stuckSeconds) {
        slowFor_ = 0;
        if (sinceReverse_ < 8) {
            PutBackOnTrack();
            sinceReverse_ = 1e9f;
        } else {
            reversingFor_ = reverseSeconds;
            sinceReverse_ = 0;
        }
        return;
    }
    car->steerInput = std::clamp(heading / maxSteerAngle, -1.0f, 1.0f);
    // Slow down for what the marker already turns into, and for the corners ahead on the line.
    float turn = std::fabs(heading);
    float wanted = Lerp(straightSpeed, cornerSpeed, std::clamp(turn / 45.0f, 0.0f, 1.0f));
    const float speed = car->speed;
    wanted = std::min(wanted, SpeedForTheWayAhead(speed));
    car->gasInput = speed < wanted ? 1.0f : 0.0f;
    car->brakeInput = speed > wanted + 8 ? 1.0f : 0.0f;
    car->handbrakeInput = 0;
    // Nitrous where the car points down a straight it can still speed up on.
    car->boostInput = racing && turn < 6 && speed + 30 < wanted ? 1.0f : 0.0f;
}

float Autopilot::SpeedForTheWayAhead(float speed) {
    auto* tracker = GetComponent<Vrak::ProgressTracker>();
    if (!tracker || !tracker->circuit || !tracker->circuit->HasCurve()) return straightSpeed;
    Vrak::WaypointCircuit& line = *tracker->circuit;
    const Vec3 here = line.GetRoutePoint(tracker->progressDistance).direction;
    const float metresPerSecond = speed / 3.6f;
    const float reach = metresPerSecond * metresPerSecond / (2 * braking) + 20;
    float wanted = straightSpeed;
    for (float d = 10; d <= reach + 30; d += 10) {
        const Vec3 there = line.GetRoutePoint(tracker->progressDistance + d).direction;
        const float angle = std::fabs(SignedAngle(Vec3(here.x, 0, here.z), Vec3(there.x, 0, there.z), Vector3::up));
        const float allowed = Lerp(straightSpeed, cornerSpeed, std::clamp(angle / 70.0f, 0.0f, 1.0f)) / 3.6f;
        // The fastest speed here from which braking still makes that corner.
        wanted = std::min(wanted, std::sqrt(allowed * allowed + 2 * braking * d) * 3.6f);
    }
    return wanted;
}

void Autopilot::PutBackOnTrack() {
    Vec3 at, ahead;
    if (!Target(at, ahead)) return;
    transform().SetPositionAndRotation(at + Vec3(0, 1, 0), LookRotation(Normalized(Vec3(ahead.x, 0, ahead.z))));
    if (auto* body = GetComponent<Rigidbody>()) {
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
}

}  // namespace tolvan::scenes
