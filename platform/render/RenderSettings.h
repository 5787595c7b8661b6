#pragma once
// Scene-wide look: fog, ambient light, sky and the reflection every shiny surface sees.
// A scene load leaves them as the last scene set them; scene builders set what they need.
#include <memory>

#include "platform/render/Color.h"

namespace tolvan {

class Material;
class Cubemap;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    static bool fog;
    static FogMode fogMode;
    static float fogStartDistance;
    static float fogEndDistance;
    static float fogDensity;
    static Color fogColor;
    static Color ambientLight;
    static float ambientIntensity;
    static std::shared_ptr<Material> skybox;
    static std::shared_ptr<Cubemap> customReflection;
    static float reflectionIntensity;

    // How much of a surface's colour survives the fog at this distance: 1 clear, 0 fog only.
    static float FogFactor(float distance);
    static void Reset();
};

// Low-level drawing switches.
struct GL {
    static bool invertCulling;  // front faces become back faces: for mirrored passes
};

}  // namespace tolvan
