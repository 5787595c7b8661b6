#pragma once
// A key-driven horn for a car of its own: a press starts the horn looping, and once the key
// is up the horn finishes its cycle and stops.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/input/KeyCode.h"

namespace tolvan {
class VehicleController;
}

class Hupe : public tolvan::Component {
public:
    tolvan::Ref<tolvan::AudioSource> Source;
    std::shared_ptr<tolvan::AudioClip> HupeSound;
    tolvan::KeyCode Key = tolvan::KeyCode::J;
    tolvan::Ref<tolvan::VehicleController> CarController;

    void Start() override;
    void Update() override;
};

// Plays the own audio source when H goes down: the horn preview of the paint shop.
class Clacson : public tolvan::Component {
public:
    void Update() override;
};
