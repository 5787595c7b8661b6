/*
 * Each frame pushes the camera outward, turns it about the target, lifts it, then aims it back.
 */
#include "menus/CameraMove.h"

namespace Vrak {

void CameraMove::Update() {
    if (!target) return;
    const float dt = Time::deltaTime();
    const Vec3 centre = target->transform().position();
    Vec3 offset = transform().position() - centre;
    const Vec3 flat{offset.x, 0, offset.z};
    const float reach = glm::length(flat);
    // Straight above or below the target there is no outward direction, and the division would
    // fail.
    if (reach > 1e-3f) offset += flat / reach * backSpeed * dt;
    offset = Euler(0, yawSpeed * dt, 0) * offset;
    offset.y += riseSpeed * dt;
    transform().SetPosition(centre + offset);
    transform().LookAt(centre);
}

}  // namespace Vrak
