#pragma once
// The neon's pulse: the light's colour fades between off and full at a speed in intensity
// units per second (a full cycle lasts 2 / speed seconds), one step a frame, for as long
// as the speed stays above 0. The last step of a fade may overshoot 0 or 1 a little.
#include <functional>
#include <memory>

#include "platform/engine/Routine.h"
#include "platform/engine/World.h"
#include "platform/render/Material.h"

namespace Vrak {

struct NeonPulseState {
    float speed = 0;
    float intensity = 1;
    tolvan::Color color = tolvan::Color::white();
};

inline void ShowPulse(tolvan::Material& m, const NeonPulseState& s) {
    m.SetColor("_Color", tolvan::Color{s.color.r * s.intensity, s.color.g * s.intensity, s.color.b * s.intensity, 1});
}

// `state` belongs to the component that runs the routine, and so outlives it, as the world
// does. `material` gives the material to light at each step.
using NeonMaterial = std::function<std::shared_ptr<tolvan::Material>()>;
inline tolvan::Routine NeonPulse(tolvan::World& world, NeonMaterial material, NeonPulseState& state, bool fallFirst) {
    while (state.speed > 0) {
        for (int half = 0; half < 2 && state.speed > 0; ++half) {
            const bool falling = (half == 0) == fallFirst;
            state.intensity = falling ? 1.0f : 0.0f;
            while (state.speed > 0 && (falling ? state.intensity > 0 : state.intensity < 1)) {
                const float step = world.deltaTime() * state.speed;
                state.intensity += falling ? -step : step;
                if (auto m = material()) ShowPulse(*m, state);
                co_await tolvan::NextFrame();
            }
        }
    }
    co_await tolvan::NextFrame();
}

}  // namespace Vrak
