#pragma once
// The tyre smoke under one wheel: its density, life and size follow the "particles" option
// at the first frame (Medium the authored values, High denser and longer, Low and Off the
// system's own), a front wheel's puffs are smaller, and its colour is the one the garage
// sold, tinted by the weather. The wheel's VehicleWheel starts and stops the emission.
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"

namespace tolvan {
class ParticleSystem;
}

class DriftSmokeParticlesQuality : public tolvan::Component {
public:
    static constexpr int kColours = 9;

    std::vector<tolvan::Color> SmokeColors{
        {1, 1, 1, 0.5f},          {0.11f, 0.62f, 0.98f, 0.5f}, {0, 0, 1, 0.5f},
        {0.07f, 1, 0.14f, 0.5f},  {1, 1, 0.1f, 0.5f},          {1, 0.5f, 0.1f, 0.5f},
        {1, 0.5f, 1, 0.5f},       {1, 0, 0, 0.5f},             {0.98f, 0, 0.98f, 0.5f},
    };
    bool IsTuned = false;  // takes the colour the car's owner bought
    tolvan::Ref<tolvan::ParticleSystem> system;  // the own object's when not set
    float StartSize = 1.4f;
    float StartLife = 1.3f;
    bool UseRateOverDistance = true;
    float Rate = 100;             // particles per second
    float rateOverDIstance = 2;   // particles per unit travelled
    int MaxParticles = 200;

    void Awake() override;
    void Start() override;

    // The smoke's colour: entry i of the palette when tuned, then times the weather's
    // ambient colour when the scene has a weather. An index outside the palette is ignored.
    void SetColor(int i);

private:
    // The colour before the weather's tint, so setting it again (at spawn, then from the
    // owner's message) tints once rather than darkening the smoke at every call.
    std::optional<tolvan::Color> baseColor_;
};
