#pragma once
// Drawing the scene into a cubemap's faces: from a camera (its position, clip planes,
// layers and clear colour; its rotation does not matter) or from a reflection probe.
// Headless each face drawn is only counted on the cubemap; the window backend sets
// `drawer` to draw it.
#include <functional>
#include <memory>

#include "platform/core/math.h"
#include "platform/engine/World.h"
#include "platform/render/Color.h"
#include "platform/render/Cubemap.h"

namespace tolvan {

class Camera;

// What one face is drawn from.
struct CubeView {
    Vec3 position{0, 0, 0};
    float nearClip = 0.3f;
    float farClip = 1000;
    int cullingMask = -1;
    bool sky = true;  // clears to the scene's sky; else to the background colour
    Color background{0.192f, 0.302f, 0.475f, 1};
};

class CubemapRenderSystem : public WorldSystem {
public:
    explicit CubemapRenderSystem(World&) {}
    std::function<void(const CubeView&, const std::shared_ptr<Cubemap>&, int face)> drawer;
};

// Draws the faces set in faceMask (bit n: face n in the engine's order) into target, in
// that order. False, drawing nothing, when target is no render target or the mask names no face.
bool RenderToCubemap(Camera& camera, const std::shared_ptr<Cubemap>& target, int faceMask = kAllCubemapFaces);
bool RenderToCubemap(World& world, const CubeView& view, const std::shared_ptr<Cubemap>& target, int faceMask = kAllCubemapFaces);

// A render target for cubemap faces of this size.
std::shared_ptr<Cubemap> MakeCubemapTarget(int size, std::string name);

}  // namespace tolvan
