#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/RenderCallback.h"

namespace tolvan {

std::vector<RenderCallback*> RenderSystem::Callbacks() const { return world_.FindObjectsOfType<RenderCallback>(); }

void RenderSystem::FrameEnd() {
    // Into lists kept between frames, in drawing order.
    world_.FindObjectsOfType(found_);
    cameras_.clear();
    for (Camera* c : found_)
        if (c->enabled()) cameras_.push_back(c);
    if (cameras_.empty()) return;
    // A stable insertion sort: a few cameras, and no buffer to allocate as stable_sort would.
    // Processor-drawn canvases go first, so what samples them this frame sees this frame's picture.
    auto before = [](const Camera* a, const Camera* b) {
        if (a->drawOnProcessor != b->drawOnProcessor) return a->drawOnProcessor;
        return a->depth < b->depth;
    };
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && before(cameras_[j], cameras_[j - 1]); --j) std::swap(cameras_[j], cameras_[j - 1]);
    world_.FindObjectsOfType(callbacks_);
    for (Camera* camera : cameras_)
        if (camera->isActiveAndEnabled()) camera->Pass(callbacks_);
}

}  // namespace tolvan
