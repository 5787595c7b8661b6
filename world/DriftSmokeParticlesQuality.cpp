/*
 * Scales one wheel's smoke system at start and recolours it on request. Awake finds the system
 * before Start writes amounts, life and size into it; SetColor touches only the colour, so it may
 * come before or after Start.
 */
#include "world/DriftSmokeParticlesQuality.h"

#include "common/OptionKeys.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/VehicleWheel.h"
#include "world/RandomWeather.h"

using namespace tolvan;

void DriftSmokeParticlesQuality::Awake() {
    if (!system) system = GetComponent<ParticleSystem>();
}

void DriftSmokeParticlesQuality::Start() {
    ParticleSystem* ps = system.get();
    if (!ps) return;
    const int particles = Vrak::Keys::Get(Vrak::Keys::kParticles);
    // With the default fields this gives 3 particles per unit travelled, at most 400 alive, a life
    // of 3.25 and a size of 1.68.
    if (particles == 3) {
        if (UseRateOverDistance) ps->emissionRateOverDistance = rateOverDIstance + 1;
        else ps->emissionRate = Rate * 2;
        ps->maxParticles = MaxParticles * 2;
        ps->startLifetime = StartLife * 2.5f;
        ps->startSize = StartSize * 1.2f;
        ps->startSpeed *= 0.5f;
    } else if (particles == 2) {
        if (UseRateOverDistance) ps->emissionRateOverDistance = rateOverDIstance;
        else ps->emissionRate = Rate;
        ps->maxParticles = MaxParticles;
        ps->startLifetime = StartLife;
        ps->startSize = StartSize;
    }
    // Divides whatever size stands after the option, so 1.68 becomes 1.12.
    if (const auto* wheel = GetComponentInParent<VehicleWheel>(); wheel && wheel->frontWheel) ps->startSize /= 1.5f;
}

void DriftSmokeParticlesQuality::SetColor(int i) {
    if (i < 0 || i >= static_cast<int>(SmokeColors.size())) {
        Log::Warningf("Tyre smoke colour {} is not one of the {} colours; the smoke keeps its colour", i, SmokeColors.size());
        return;
    }
    ParticleSystem* ps = system.get();
    if (!ps) return;
    // A tuned car takes the new entry each time; otherwise the system's colour is captured once,
    // before the first tint overwrites startColor.
    if (IsTuned) baseColor_ = SmokeColors[static_cast<size_t>(i)];
    else if (!baseColor_) baseColor_ = ps->startColor;
    Color c = *baseColor_;
    if (const auto* weather = FindObjectOfType<RandomWeather>()) c = c * weather->EnvironmentColor();
    ps->startColor = c;
}
