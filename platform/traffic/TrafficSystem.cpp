/*
 * Steers cars along lane points, one decision per frame. Start finds the drive and the first
 * point; Update then advances the point, turns its direction into steering, lowers the wanted
 * speed for turns and for what Blocked reports, and hands the result to the drive's Move.
 */
#include "platform/traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/traffic/TrafficDrive.h"

namespace tolvan {

// An empty lane gives -1, on which Update holds the car at full brake.
int TrafficLane::NearestAhead(Vec3 position, Vec3 forward) const {
    int best = -1;
    float bestDistance = 1e30f;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 d = points[i] - position;
        const float ahead = glm::dot(d, forward);
        const float distance = glm::length(d) + (ahead < 0 ? 1000 : 0);  // points behind only when nothing is ahead
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void TrafficSystem::Awake() {
    if (Settings::GetInt("Multiplayer", 0) == 1) {
        Log::Info("Traffic: online, no traffic");
        World::Current().DestroyImmediate(gameObject());
    }
}

void TrafficCar::Start() {
    drive_ = GetComponent<TrafficDrive>();
    if (lane && nextPoint < 0) nextPoint = lane->NearestAhead(transform().position(), transform().forward());
}

float TrafficCar::Blocked() const {
    const Transform& me = transform();
    float worst = 0;
    const float speedShare = drive_ ? std::max(0.0f, drive_->speed()) / 3.6f : 0;
    const float reach = keepDistance + speedShare * 1.2f;  // about a second and a bit of headway
    auto consider = [&](const SceneObject& other) {
        if (&other == &gameObject()) return;
        const Vec3 local = me.InverseTransformPoint(other.transform().position());
        if (local.z <= 0 || local.z > reach + 4 || std::abs(local.x) > 2.6f) return;
        const float gap = local.z - 4;  // about a car length between the two centres
        // With keepDistance 9 at 36 km/h, reach is 9 + 10 * 1.2 = 21. A car centred 16.75 m ahead
        // leaves a gap of 12.75, giving 1 - 8.25 / 16.5 = 0.5.
        worst = std::max(worst, std::clamp(1 - (gap - keepDistance * 0.5f) / (reach - keepDistance * 0.5f), 0.0f, 1.0f));
    };
    static thread_local std::vector<TrafficDrive*> drives;
    World::Current().FindObjectsOfType(drives);
    for (TrafficDrive* d : drives) consider(d->gameObject());
    if (SceneObject* player = World::Current().FindWithTag("Player")) consider(*player);
    return worst;
}

void TrafficCar::Update() {
    if (!drive_ || !lane || lane->points.empty() || nextPoint < 0) {
        if (drive_) drive_->Move(0, 0, 1);
        return;
    }
    const int count = static_cast<int>(lane->points.size());
    nextPoint = std::min(nextPoint, count - 1);
    const Vec3 position = transform().position();
    Vec3 aim = lane->points[static_cast<size_t>(nextPoint)];
    // The point's own height is used on both sides, so only the horizontal distance counts.
    if (Distance(Vec3(position.x, aim.y, position.z), aim) < lookAhead) {
        if (nextPoint + 1 < count) ++nextPoint;
        else if (lane->loop) nextPoint = 0;
        aim = lane->points[static_cast<size_t>(nextPoint)];
    }
    const Vec3 local = transform().InverseTransformPoint(aim);
    // The floor on z keeps the angle within 90 degrees to either side, even for a point behind.
    const float angle = glm::degrees(std::atan2(local.x, std::max(local.z, 0.1f)));
    const float steering = angle / std::max(1.0f, drive_->maxSteerAngle);
    // Slow for sharp turns, and for anything ahead.
    const float turnSpeed = cruiseSpeed * std::clamp(1.2f - std::abs(steering) * 0.8f, 0.35f, 1.0f);
    const float blocked = Blocked();
    // With cruiseSpeed 40, steering 0.5 gives a turnSpeed of 40 * 0.8 = 32; blocked 0.25 then
    // leaves 24 km/h.
    const float wanted = turnSpeed * (1 - blocked);
    const float v = drive_->speed();
    const float throttle = v < wanted ? std::clamp((wanted - v) / 10, 0.2f, 1.0f) : 0;
    const float brake = blocked > 0.5f ? blocked : (v > wanted + 8 ? 0.3f : 0);
    // Past 0.9 the throttle is zeroed here, as its 0.2 minimum would keep the car creeping while
    // the wanted speed is near zero.
    drive_->Move(steering, blocked > 0.9f ? 0 : throttle, brake);
}

}  // namespace tolvan
