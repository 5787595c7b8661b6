#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/RenderCallback.h"

namespace tolvan {

std::vector<RenderCallback*> RenderSystem::Callbacks() const { return world_.FindObjectsOfType<RenderCallback>(); }

void RenderSystem::FrameEnd() {
    // As Camera::allCameras() orders them, into lists kept between frames.
    world_.FindObjectsOfType(found_);
    cameras_.clear();
    for (Camera* c : found_)
        if (c->enabled()) cameras_.push_back(c);
    if (cameras_.empty()) return;
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    world_.FindObjectsOfType(callbacks_);
    for (Camera* camera : cameras_)
        if (camera->isActiveAndEnabled()) camera->Pass(callbacks_);
}

}  // namespace tolvan
