#pragma once
// Hooks a component can take from the drawing. A component inherits this beside
// Component; a camera's pass calls them with Camera::current() set to that camera.
namespace tolvan {

class RenderCallback {
public:
    virtual ~RenderCallback() = default;

    // On the camera's own object: before it decides what it sees, before and after it draws.
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    // On an object with a renderer, once for each camera that is about to draw it.
    virtual void OnWillRenderObject() {}
};

}  // namespace tolvan
