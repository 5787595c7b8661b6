#pragma once
// A light source in the scene; the window backend lights the scene with the enabled ones.
#include "platform/engine/Component.h"
#include "platform/render/Color.h"

namespace tolvan {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };
// Auto lets the quality level decide; the pixel light count caps the per-pixel ones.
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;      // point and spot
    float spotAngle = 30;  // full cone angle, degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    LightRenderMode renderMode = LightRenderMode::Auto;
    int cullingMask = -1;  // layers it lights
};

}  // namespace tolvan
