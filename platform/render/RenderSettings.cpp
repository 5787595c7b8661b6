/*
 * Holds the scene-wide fog, ambient and reflection values as statics, and works out how much of a
 * surface shows through the fog at a distance. A factor of 1 means no fog and 0 means fully
 * fogged.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>

#include "platform/core/math.h"

namespace tolvan {

bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = FogMode::ExponentialSquared;
float RenderSettings::fogStartDistance = 0;
float RenderSettings::fogEndDistance = 300;
float RenderSettings::fogDensity = 0.01f;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
Color RenderSettings::ambientLight{0.212f, 0.227f, 0.259f, 1};
float RenderSettings::ambientIntensity = 1;
std::shared_ptr<Material> RenderSettings::skybox;
std::shared_ptr<Cubemap> RenderSettings::customReflection;
float RenderSettings::reflectionIntensity = 1;

bool GL::invertCulling = false;

float RenderSettings::FogFactor(float distance) {
    if (!fog) return 1;
    // A negative distance counts as zero.
    distance = std::fmax(distance, 0.0f);
    switch (fogMode) {
        case FogMode::Linear:
            // An empty or reversed range would divide by zero or flip the ramp, so it becomes a
            // hard step at the start distance.
            if (fogEndDistance <= fogStartDistance) return distance < fogStartDistance ? 1.0f : 0.0f;
            // With start 0 and end 300, a distance of 75 gives 225 / 300 = 0.75.
            return Clamp01((fogEndDistance - distance) / (fogEndDistance - fogStartDistance));
        case FogMode::Exponential: return Clamp01(std::exp(-fogDensity * distance));
        case FogMode::ExponentialSquared: {
            // With density 0.01, a distance of 100 gives d = 1 and a factor of about 0.37.
            float d = fogDensity * distance;
            return Clamp01(std::exp(-d * d));
        }
    }
    return 1;
}

// Repeats the initial values above, so a default changed in one place must be changed in the
// other.
void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogStartDistance = 0;
    fogEndDistance = 300;
    fogDensity = 0.01f;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    ambientLight = {0.212f, 0.227f, 0.259f, 1};
    ambientIntensity = 1;
    skybox.reset();
    customReflection.reset();
    reflectionIntensity = 1;
    GL::invertCulling = false;
}

}  // namespace tolvan
