/*
 * Sets the lens and height once, then in LateUpdate places the camera at a fixed world height over
 * the target.
 */
#include "race/MinimapFollowTarget.h"

#include "platform/render/Camera.h"

namespace Vrak {

namespace {
constexpr float kFieldOfView = 100;
constexpr float kFarClip = 500;
constexpr float kHeight = 280;
constexpr float kPitch = 73;
}  // namespace

void MinimapFollowTarget::Start() {
    if (auto* camera = GetComponent<Camera>()) {
        camera->orthographic = false;
        camera->fieldOfView = kFieldOfView;
        camera->farClipPlane = kFarClip;
    }
    height = kHeight;
}

void MinimapFollowTarget::LateUpdate() {
    if (!target) return;
    const Transform& car = target->transform();
    const Vec3 p = car.position();
    // Only the car's yaw is taken, so slopes and body roll do not tilt the map; the car's own
    // height is ignored too.
    transform().SetPositionAndRotation({p.x, height, p.z}, Euler(kPitch, EulerYaw(car.rotation()), 0));
}

}  // namespace Vrak
