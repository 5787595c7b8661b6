#include "world/N2O.h"

#include "common/CarKeys.h"
#include "garage/TuningLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "world/ExhaustGlow.h"

using namespace tolvan;

const std::array<Color, N2O::kColours>& N2O::Palette() {
    static const std::array<Color, kColours> palette{{
        {0, 0.53f, 0.87f, 1},
        {1, 1, 1, 1},
        {0, 0, 1, 1},
        {0, 1, 0, 1},
        {1, 1, 0, 1},
        {1, 0.3f, 0, 1},
        {1, 0, 1, 1},
        {1, 0, 0, 1},
        {0.45f, 0, 1, 1},
    }};
    return palette;
}

void N2O::Start() {
    if (const auto* tuning = GetComponent<TuningLoader>()) CarNumber = tuning->CarNumber;
    const int index = Vrak::CarKeys::Read(CarNumber, Vrak::CarKeys::kN2oCol, false);
    // A save edited by hand may hold any number; the first colour stands in for one outside the palette.
    if (index >= 0 && index < kColours) {
        NOScolor = colors[static_cast<size_t>(index)];
    } else {
        Log::Warningf("Car {}: nitrous colour {} is not among the {} colours; the first is used", CarNumber, index, kColours);
        NOScolor = colors[0];
    }
    if (!Source) Source = GetComponent<AudioSource>();
}

void N2O::EmitNos() { Emit(NOScolor); }
void N2O::EmitBlow() { Emit(BlowColor); }

void N2O::Emit(Color colour) {
    for (auto& p : Particles) {
        ParticleSystem* system = p.get();
        if (!system) continue;
        system->startColor = colour;
        system->Play();
        // Until the particle renderer draws flames, a lit cone at the exhaust shows them.
        if (auto* glow = system->GetComponent<ExhaustGlow>()) glow->Flash(colour);
    }
}
