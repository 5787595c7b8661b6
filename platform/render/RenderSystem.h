#pragma once
// The frame's drawing: at the end of every frame each camera runs its pass in depth
// order. Headless a pass only calls the render callbacks; the window backend sets
// `drawer` to draw what each camera sees.
#include <functional>
#include <vector>

#include "platform/engine/World.h"

namespace tolvan {

class Camera;
class RenderCallback;

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world) : world_(world) {}

    std::function<void(Camera&)> drawer;

    void FrameEnd() override;
    int order() const override { return 100; }  // after the systems that move things

    // Every render callback component on an active object, in creation order.
    std::vector<RenderCallback*> Callbacks() const;

private:
    World& world_;
    std::vector<Camera*> found_, cameras_;
    std::vector<RenderCallback*> callbacks_;
};

}  // namespace tolvan
