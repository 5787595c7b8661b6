#pragma once
// A car's tyre and impact sounds: a skid loop that swells while any wheel slides, and, for
// cars whose own controller has no crash sound, a crash at each hard hit.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/WheelCollider.h"

namespace tolvan::scenes {

class CarSounds : public Component {
public:
    bool crashes = false;     // play a crash on hard hits
    float crashSpeed = 5;     // m/s of relative speed from which a hit sounds
    Ref<AudioSource> skidSource;
    Ref<AudioSource> crashSource;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    // How hard the tyres slide, 0 to 1, from the wheels' ground contacts.
    float SkidIntensity() const;

private:
    std::vector<Ref<WheelCollider>> wheels_;
};

}  // namespace tolvan::scenes
