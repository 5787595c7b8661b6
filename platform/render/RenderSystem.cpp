#include "platform/render/RenderSystem.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderCallback.h"

namespace tolvan {

std::vector<RenderCallback*> RenderSystem::Callbacks() const { return world_.FindObjectsOfType<RenderCallback>(); }

void RenderSystem::FrameEnd() {
    std::vector<Camera*> cameras = Camera::allCameras();
    if (cameras.empty()) return;
    std::vector<RenderCallback*> callbacks = Callbacks();
    for (Camera* camera : cameras)
        if (camera->isActiveAndEnabled()) camera->Pass(callbacks);
}

}  // namespace tolvan
