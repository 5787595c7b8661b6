#pragma once
// The mouse pointer over colliders: once a frame (at its end) a ray from the main camera
// through the pointer finds the first collider, and components on that collider's object
// that implement MouseOverHandler hear it enter, stay and leave. The system is made by the
// first component that wants to hear it, so worlds without one cast nothing.
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace tolvan {

class MouseOverHandler {
public:
    virtual ~MouseOverHandler() = default;
    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}  // every frame the pointer stays
    virtual void OnMouseExit() {}
};

class MouseHover : public WorldSystem {
public:
    explicit MouseHover(World& world) : world_(world) {}
    void FrameEnd() override;
    int order() const override { return 50; }  // before the cameras draw
    SceneObject* hovered() const { return hovered_.get(); }

private:
    static void Tell(SceneObject& o, void (MouseOverHandler::*hook)());
    World& world_;
    Ref<SceneObject> hovered_;
};

}  // namespace tolvan
