/*
 * Walks the faces named by a mask in ascending order, hands each to the world's drawer when one is
 * set, and counts it on the target. The camera overload packs the camera's settings into a
 * CubeView and takes the same path, so both share one set of checks.
 */
#include "platform/render/CubemapRender.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

namespace tolvan {

bool RenderToCubemap(World& world, const CubeView& view, const std::shared_ptr<Cubemap>& target, int faceMask) {
    if (!target) return false;
    if (!target->isRenderTarget) {
        Log::Warningf("Cubemap \"{}\" is a picture, not a render target: nothing drawn into it", target->name);
        return false;
    }
    // Bits above the six faces are ignored: 0x40 draws nothing, while -1 draws all six.
    if ((faceMask & kAllCubemapFaces) == 0) return false;
    auto* system = world.FindSystem<CubemapRenderSystem>();
    for (int face = 0; face < kCubemapFaces; ++face) {
        if (!(faceMask & (1 << face))) continue;
        if (system && system->drawer) system->drawer(view, target, face);
        target->MarkRendered(face);
    }
    return true;
}

bool RenderToCubemap(Camera& camera, const std::shared_ptr<Cubemap>& target, int faceMask) {
    CubeView view;
    view.position = camera.transform().position();
    view.nearClip = camera.nearClipPlane;
    view.farClip = camera.farClipPlane;
    view.cullingMask = camera.cullingMask;
    // Any clear mode other than Skybox leaves sky false, which selects the background colour.
    view.sky = camera.clearFlags == CameraClearFlags::Skybox;
    view.background = camera.backgroundColor;
    return RenderToCubemap(camera.gameObject().world(), view, target, faceMask);
}

std::shared_ptr<Cubemap> MakeCubemapTarget(int size, std::string name) {
    auto cube = std::make_shared<Cubemap>(size, std::move(name));
    cube->isRenderTarget = true;
    return cube;
}

}  // namespace tolvan
