#pragma once
// A point that sees the scene in all directions into its own cubemap, on request.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Cubemap.h"

namespace tolvan {

class ReflectionProbe : public Component {
public:
    int resolution = 128;  // pixels a face side
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    int cullingMask = -1;
    Vec3 size{10, 10, 10};  // the box round the probe whose surfaces it is meant for

    // The cubemap it draws into, made at the first render.
    const std::shared_ptr<Cubemap>& texture() const { return texture_; }
    // Draws all six faces now; returns the number of this render (1 for the first).
    int RenderProbe();
    int renders() const { return renders_; }

private:
    std::shared_ptr<Cubemap> texture_;
    int renders_ = 0;
};

}  // namespace tolvan
