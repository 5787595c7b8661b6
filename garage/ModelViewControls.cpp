/*
 * Turns the input axes into pitch, yaw and zoom, rotates the pivot at once and lets the camera
 * trail behind it. Without a pivot the angles are still updated; without a camera object the pivot
 * still turns.
 */
#include "garage/ModelViewControls.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"

using namespace tolvan;

namespace {
constexpr float kFollow = 0.05f;  // of the way, each frame
}

// With limits 0 to 90, 375 becomes 15, but 800 becomes 440 and ends at 90.
float ModelViewControls::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

// std::clamp needs its lower bound first, so the bounds are ordered on each call: 9 and 2 still
// give 2 to 9.
float ModelViewControls::ClampDistance(float distance) const {
    return std::clamp(distance, std::min(minDistance, maxDistance), std::max(minDistance, maxDistance));
}

void ModelViewControls::Start() {
    if (minDistance > maxDistance)
        Log::Warningf("{}: the nearest camera distance {} is beyond the farthest {}; the two are swapped",
                      gameObject().name(), minDistance, maxDistance);
    currentDistance = ClampDistance(desiredDistance);
}

void ModelViewControls::CameraControlUpdate() {
    Zoom = ClampAngle(Zoom, ZoomMin, ZoomMax);
    Zoom -= Input::GetAxis("Mouse ScrollWheel") * ZoomMultplier;

    yDeg += Input::GetAxis("Vertical") * sensitivity;
    xDeg -= Input::GetAxis("Horizontal") * sensitivity;
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

    desiredRotation = Euler(yDeg, xDeg, 0);
    if (!targetObject) return;
    Transform& target = targetObject->transform();
    // Must read the pivot's rotation before the next line overwrites it, or there would be nothing
    // left to blend.
    rotation = Lerp(target.rotation(), desiredRotation, kFollow);
    target.SetRotation(desiredRotation);

    // Zoom keeps its value between frames and so acts as a rate: at 1, a distance of 3 becomes 4,
    // then 5, up to the limit.
    desiredDistance = ClampDistance(desiredDistance + Zoom);
    currentDistance = LerpUnclamped(currentDistance, desiredDistance + Zoom, kFollow);

    if (!camObject) return;
    // The goal lies currentDistance behind the pivot along the blended rotation; only the camera's
    // position is set, not its rotation.
    const Vec3 goal = target.position() - Rotate(rotation, Vector3::forward) * currentDistance;
    Transform& cam = camObject->transform();
    cam.SetPosition(LerpUnclamped(cam.position(), goal, kFollow));
}
