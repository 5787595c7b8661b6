#pragma once
// The vehicle settings shared by every car: one object for the whole run, so it outlives
// scene loads. The menus write it; cars read it when they wake.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tolvan {

class VehicleController;

class VehicleSettings {
public:
    enum class BehaviorType { Simulator, Racing, SemiArcade, Drift, Fun, Custom };
    enum class ControllerType { Keyboard, Mobile, Custom };
    enum class Units { KMH, MPH };

    BehaviorType behaviorType = BehaviorType::SemiArcade;
    ControllerType controllerType = ControllerType::Keyboard;
    bool useAccelerometerForSteering = false;  // tilt steering
    bool useSteeringWheelForSteering = false;  // on-screen steering wheel
    bool useSkidmarks = true;
    bool useParticles = true;
    Units units = Units::KMH;
    // Backfire sounds by engine level: entry n serves cars tuned to level n (the last
    // entry serves higher levels).
    std::vector<std::vector<std::shared_ptr<AudioClip>>> backfireClips;

    static VehicleSettings& Instance();

    std::string_view speedUnitName() const { return units == Units::MPH ? "MPH" : "KMH"; }
    float ToDisplaySpeed(float kmh) const { return units == Units::MPH ? kmh * 0.621371f : kmh; }
    // The clips for an engine level; empty when there are none.
    const std::vector<std::shared_ptr<AudioClip>>& BackfireClipsFor(int engineLevel) const;
    // Writes the handling of a preset into a car; Custom leaves the car's own values.
    void ApplyBehavior(VehicleController& car) const;
};

}  // namespace tolvan
