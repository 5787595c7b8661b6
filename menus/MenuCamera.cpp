/*
 * Update decides whether a drag is going on and LateUpdate turns it into camera movement. Despite
 * their names velX and velY are the angles aimed at, and newDistance is the zoom aimed at; x, y
 * and distance trail after them, so input, Start and SetValues only move the targets.
 */
#include "menus/MenuCamera.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace Vrak {

namespace {
// Capping t at 1 makes a long frame land on the target instead of overshooting it.
float Lerp(float a, float b, float t) { return a + (b - a) * std::min(1.0f, t); }
}  // namespace

float MenuCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void MenuCamera::Start() {
    velX = -50;
    velY = 7;
    newDistance = distance;
    allowTouchOrbit = true;
}

bool MenuCamera::UsingTouch() const { return allowTouchOrbit && Input::touchCount() > 0; }

void MenuCamera::Update() { orbit = UsingTouch() ? Input::touchCount() == 1 : Input::GetMouseButton(0); }

void MenuCamera::LateUpdate() {
    if (!target) return;
    const bool touchInput = UsingTouch();
    const float dt = Time::deltaTime();
    if (canOrbit && orbit) {
        if (touchInput) {
            touch = Input::GetTouch(0);
            if (touch.phase == TouchPhase::Moved) {
                velX += touch.deltaPosition.x * xSpeed * 0.02f;
                velY -= touch.deltaPosition.y * ySpeed * 0.02f;
            }
        } else {
            velX += Input::GetAxis("Mouse X") * xSpeed * 0.3f;
            velY -= Input::GetAxis("Mouse Y") * ySpeed * 0.3f;
        }
    }
    y = Lerp(y, velY, dt);
    x = Lerp(x, velX, dt);
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // The target is clamped too; otherwise dragging past a limit would pile up angle that has to
    // be dragged back first.
    velY = ClampAngle(velY, yMinLimit, yMaxLimit);
    const Quat rotation = Euler(y, x, 0);

    if (!touchInput) {
        newDistance -= Input::GetAxis("Mouse ScrollWheel") * zoomMultiplier;
    } else if (Input::touchCount() == 2) {
        const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float now = glm::length(a.position - b.position);
        // Closing fingers move the camera away: a gap shrinking by 10 is cut to 4 and adds 4 * 8 *
        // 0.1 = 3.2 to the target distance at the default multiplier.
        newDistance += std::clamp(before - now, -4.0f, 4.0f) * zoomMultiplier * 0.1f;
    }
    newDistance = std::clamp(newDistance, distanceMin, distanceMax);
    distance = Lerp(distance, newDistance, dt);

    transform().SetRotation(rotation);
    transform().SetPosition(rotation * Vec3(0, 0, -distance) + target->transform().position());
}

}  // namespace Vrak
