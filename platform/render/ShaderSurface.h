#pragma once
// What each of our shaders reads of a material, by the material's shader name, and the
// render queue a material draws in. The window backend draws by this; headless it is data.
#include <string_view>

namespace tolvan {

class Material;

enum class SurfaceKind { Standard, Road, Building, Water, Sky, Glow, Rain };

struct ShaderSurface {
    SurfaceKind kind = SurfaceKind::Standard;
    bool mainTex2 = false;     // "_MainTex2": a second, tiled grain multiplied over the main picture
    bool detailTex = false;    // "_DetailTex": the same on the plainest shaders
    bool bumpMap = false;      // "_BumpMap": a tiled normal map
    bool secondTex = false;    // "_SecondTex": a second layer drifting against the first (water)
    bool reflectionMask = false;  // "_Reflection": where the surface mirrors its surroundings
    bool emissionTex = false;  // "_Emission": a picture of what glows by itself (lit windows)
    bool specular = false;     // "_Shininess" and "_SpecColor" shape a highlight
    int queue = 2000;          // the shader's own render queue
};

namespace RenderQueue {
constexpr int kGeometry = 2000;
constexpr int kAlphaTest = 2450;
constexpr int kTransparent = 3000;
// From here on a surface lets what lies behind show through: drawn back to front, depth kept.
constexpr int kFirstBlended = 2500;
}  // namespace RenderQueue

ShaderSurface SurfaceOf(std::string_view shaderName);
// The material's own queue, or its shader's when it sets none.
int RenderQueueOf(const Material& material);

}  // namespace tolvan
