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

inline void ShowPulse(tolvan::Material& m, float intensity, const tolvan::Color& color) {
    m.SetColor("_Color", tolvan::Color{color.r * intensity, color.g * intensity, color.b * intensity, 1});
}
inline void ShowPulse(tolvan::Material& m, const NeonPulseState& s) { ShowPulse(m, s.intensity, s.color); }

// `speed`, `intensity` and `color` belong to the component that runs the routine, and so
// outlive it, as the world does. `material` gives the material to light at each step.
using NeonMaterial = std::function<std::shared_ptr<tolvan::Material>()>;
inline tolvan::Routine NeonPulse(tolvan::World& world, NeonMaterial material, float& speed, float& intensity,
                                 const tolvan::Color& color, bool fallFirst) {
    while (speed > 0) {
        for (int half = 0; half < 2 && speed > 0; ++half) {
            const bool falling = (half == 0) == fallFirst;
            intensity = falling ? 1.0f : 0.0f;
            while (speed > 0 && (falling ? intensity > 0 : intensity < 1)) {
                const float step = world.deltaTime() * speed;
                intensity += falling ? -step : step;
                if (auto m = material()) ShowPulse(*m, intensity, color);
                co_await tolvan::NextFrame();
            }
        }
    }
    co_await tolvan::NextFrame();
}
inline tolvan::Routine NeonPulse(tolvan::World& world, NeonMaterial material, NeonPulseState& state, bool fallFirst) {
    return NeonPulse(world, std::move(material), state.speed, state.intensity, state.color, fallFirst);
}

}  // namespace Vrak
