#pragma once
// Denser exhaust smoke above the lowest quality level: twice the particles, 1.6 times the rate.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class ParticleSystem;
}

class ImproveExhaustParticles : public tolvan::Component {
public:
    tolvan::Ref<tolvan::ParticleSystem> system;  // the own object's when not set

    void Start() override;
};
