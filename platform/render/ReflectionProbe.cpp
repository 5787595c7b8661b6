#include "platform/render/ReflectionProbe.h"

#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/render/CubemapRender.h"

namespace tolvan {

int ReflectionProbe::RenderProbe() {
    if (!texture_ || texture_->width() != resolution) texture_ = MakeCubemapTarget(resolution, gameObject().name() + " Probe");
    CubeView view;
    view.position = transform().position();
    view.nearClip = nearClipPlane;
    view.farClip = farClipPlane;
    view.cullingMask = cullingMask;
    RenderToCubemap(gameObject().world(), view, *texture_);
    return ++renders_;
}

}  // namespace tolvan
