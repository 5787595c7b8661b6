#pragma once
// Tints a particle system's start colour by the weather's ambient colour.
#include "platform/engine/Component.h"

namespace tolvan {
class ParticleSystem;
}

class ColorByWheather : public tolvan::Component {
public:
    tolvan::Ref<tolvan::ParticleSystem> system;

    void Start() override;
};
