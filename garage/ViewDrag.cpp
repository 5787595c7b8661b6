/*
 * Keeps the pointer and object positions from the press as fixed anchors and works out the new
 * position from them on each held frame, so the movement does not pile up.
 */
#include "garage/ViewDrag.h"

#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace tolvan;

void ViewDrag::Update() {
    if (Input::GetMouseButtonDown(0)) {
        hit_position = Input::mousePosition();
        camera_position = transform().position();
    }
    if (Input::GetMouseButton(0)) {
        current_position = Input::mousePosition();
        LeftMouseDrag();
    }
}

void ViewDrag::LeftMouseDrag() {
    const Camera* camera = Camera::main();
    if (!camera) return;
    current_position.z = hit_position.z = camera_position.y;
    Vec3 direction = camera->ScreenToWorldPoint(current_position) - camera->ScreenToWorldPoint(hit_position);
    if (invert) direction = -direction;
    // A direction of (1, 2, 0) at speed 2 moves x by 2 and z by 4, leaving the height unchanged.
    const Vec3 step = yBecomesZ ? Vec3(direction.x, 0, direction.y) : direction;
    transform().SetPosition(camera_position + step * speed);
}
