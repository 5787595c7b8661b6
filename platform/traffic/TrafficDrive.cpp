/*
 * Turns clamped steering, throttle and brake into wheel collider settings, then places the drawn
 * wheels at the colliders' poses. Move works from the body's forward speed and keeps the steering
 * and throttle that the getters return. LateUpdate copies each wheel's world pose to its first
 * child.
 */
#include "platform/traffic/TrafficDrive.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace tolvan {

void TrafficDrive::Awake() {
    if (!body) body = GetComponent<Rigidbody>();
    if (allWheels.empty())
        for (WheelCollider* w : GetComponentsInChildren<WheelCollider>(true)) allWheels.emplace_back(w);
}

float TrafficDrive::speed() const {
    if (!body) return 0;
    return glm::dot(body->velocity(), transform().forward()) * 3.6f;
}

void TrafficDrive::Move(float steering, float throttle, float brake) {
    steering_ = std::clamp(steering, -1.0f, 1.0f);
    throttle_ = std::clamp(throttle, 0.0f, 1.0f);
    brake = std::clamp(brake, 0.0f, 1.0f);
    if (body) body->WakeUp();
    const float v = speed();
    // Above the speed for this much steering the motor lets go; well above it the brakes hold it.
    const float limit = topSpeed * (1 - std::clamp(cornerSlowdown, 0.0f, 1.0f) * std::abs(steering_));
    // Full steering with the default values gives a limit of 60 * 0.3 = 18 km/h: torque stops at
    // 18 and the hold starts above 23. At 28 the hold is (28 - 18) / 20 = 0.5.
    const float torque = v < limit ? throttle_ * maxMotorTorque : 0;
    const float hold = v > limit + 5 ? std::clamp((v - limit) / 20, 0.2f, 1.0f) : 0;
    for (auto& w : steeredWheels)
        if (w) w->steerAngle = steering_ * maxSteerAngle;
    for (auto& w : drivenWheels)
        if (w) w->motorTorque = torque;
    // The stronger of the two wins, so a caller passing zero brake cannot cancel the hold.
    for (auto& w : allWheels)
        if (w) w->brakeTorque = std::max(brake, hold) * maxBrakeTorque;
}

void TrafficDrive::LateUpdate() {
    for (auto& w : allWheels) {
        if (!w || w->transform().childCount() == 0) continue;
        Vec3 p;
        Quat q;
        w->GetWorldPose(p, q);
        w->transform().GetChild(0).SetPositionAndRotation(p, q);
    }
}

}  // namespace tolvan
