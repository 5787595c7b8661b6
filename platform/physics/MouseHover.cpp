/*
 * Compares the object under the pointer with the remembered one and turns a change into exit, then
 * enter; over follows in the same frame.
 */
#include "platform/physics/MouseHover.h"

#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace tolvan {

void MouseHover::Tell(SceneObject& o, void (MouseOverHandler::*hook)()) {
    for (Component* c : o.GetComponents<Component>())
        if (auto* handler = dynamic_cast<MouseOverHandler*>(c); handler && c->enabled()) (handler->*hook)();
}

void MouseHover::FrameEnd() {
    // Stays null without a main camera or a hit, so the object left behind still hears its exit.
    SceneObject* now = nullptr;
    if (Camera* camera = Camera::main()) {
        RaycastHit hit;
        if (Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit, camera->farClipPlane) && hit.collider)
            now = &hit.collider->gameObject();
    }
    SceneObject* before = hovered_.get();
    if (now != before) {
        if (before) Tell(*before, &MouseOverHandler::OnMouseExit);
        hovered_ = now ? Ref<SceneObject>(now) : Ref<SceneObject>();
        if (now) Tell(*now, &MouseOverHandler::OnMouseEnter);
    }
    // The hooks above run other code, so the reference is tested again before the raw pointer is
    // used.
    if (now && hovered_) Tell(*now, &MouseOverHandler::OnMouseOver);
}

}  // namespace tolvan
