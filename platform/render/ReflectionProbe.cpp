#include "platform/render/ReflectionProbe.h"

#include <algorithm>
#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/render/CubemapRender.h"

namespace tolvan {

int ReflectionProbe::RenderProbe() {
    // A face past this size costs more than any surface gains from it.
    constexpr int kLargestFace = 1024;
    const int side = std::clamp(resolution, 1, kLargestFace);
    if (!texture_ || texture_->width() != side) texture_ = MakeCubemapTarget(side, gameObject().name() + " Probe");
    CubeView view;
    view.position = transform().position();
    view.nearClip = nearClipPlane;
    view.farClip = farClipPlane;
    view.cullingMask = cullingMask;
    RenderToCubemap(gameObject().world(), view, texture_);
    return ++renders_;
}

}  // namespace tolvan
