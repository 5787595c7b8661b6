#pragma once
// The player's car damage: its life, the scratch texture on its materials and the smoke.
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"

class CarDamage : public tolvan::Component {
public:
    float CarLife = 200;  // damage subtracts from it; 0 or less wrecks the car
    tolvan::Ref<tolvan::AudioSource> Source;
    std::shared_ptr<tolvan::Material> bodyMaterial;
    std::shared_ptr<tolvan::Material> glassMaterial;
    tolvan::Ref<tolvan::ParticleSystem> ParticleSmoke;
};
