/*
 * Keeps the single settings object and does the two lookups that depend on it: the backfire clips
 * for an engine level, and the handling numbers of the chosen preset, which are written straight
 * into a car's fields.
 */
#include "platform/vehicle/VehicleSettings.h"

#include <algorithm>

#include "platform/vehicle/VehicleController.h"

namespace tolvan {

VehicleSettings& VehicleSettings::Instance() {
    static VehicleSettings settings;
    return settings;
}

// Levels outside the list take the nearest entry: with three entries, level 5 gives entry 2 and
// level -1 gives entry 0. The result refers into backfireClips, so it must not be kept across a
// change to that list.
const std::vector<std::shared_ptr<AudioClip>>& VehicleSettings::BackfireClipsFor(int engineLevel) const {
    static const std::vector<std::shared_ptr<AudioClip>> kNone;
    if (backfireClips.empty()) return kNone;
    const int last = static_cast<int>(backfireClips.size()) - 1;
    return backfireClips[static_cast<size_t>(std::clamp(engineLevel, 0, last))];
}

void VehicleSettings::ApplyBehavior(VehicleController& car) const {
    struct Preset {
        bool steeringHelper;
        float linear, angular;
        bool tractionHelper;
        float traction;
        float handbrakeRearGrip;
    };
    Preset p{};
    switch (behaviorType) {
        case BehaviorType::Simulator: p = {false, 0.0f, 0.0f, false, 0.0f, 0.6f}; break;
        case BehaviorType::Racing: p = {true, 0.3f, 0.3f, true, 0.2f, 0.5f}; break;
        case BehaviorType::SemiArcade: p = {true, 0.5f, 0.15f, true, 0.15f, 0.45f}; break;
        case BehaviorType::Drift: p = {true, 0.5f, 0.1f, false, 0.0f, 0.3f}; break;
        case BehaviorType::Fun: p = {true, 0.8f, 0.5f, true, 0.4f, 0.4f}; break;
        // Returns before the writes below, otherwise the zeroed preset would wipe the car's own
        // values.
        case BehaviorType::Custom: return;
    }
    car.useSteeringHelper = p.steeringHelper;
    car.steerHelperLinearVelStrength = p.linear;
    car.steerHelperAngularVelStrength = p.angular;
    car.useTractionHelper = p.tractionHelper;
    car.tractionHelperStrength = p.traction;
    car.handbrakeRearGrip = p.handbrakeRearGrip;
}

}  // namespace tolvan
