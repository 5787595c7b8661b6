/*
 * Update finds the car and its controller and sets IsReversed; FixedUpdate reads that flag and
 * eases the rig towards the car's position and heading.
 */
#include "world/SmartCameraController.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "world/SmartCarController.h"

using namespace tolvan;

// Multiplying on the right turns about the car's own vertical, so the view stays level with a
// tilted car.
Quat SmartCameraController::Heading(Quat car, bool reversed) { return reversed ? car * Euler(0, 180, 0) : car; }

void SmartCameraController::Update() {
    if (!Car)
        if (SceneObject* player = FindWithTag("Player")) Car = player;
    if (Car && !controller) controller = Car->GetComponent<SmartCarController>();
    IsReversed = (controller && controller->isReversed) || Input::GetKey(KeyCode::B);
}

void SmartCameraController::FixedUpdate() {
    if (!Car) return;
    const float dt = Time::fixedDeltaTime();
    const Transform& car = Car->transform();
    transform().SetPosition(Lerp(transform().position(), car.position(), dt * PositionLerpTime));
    transform().SetRotation(Lerp(transform().rotation(), Heading(car.rotation(), IsReversed), dt * RotationLerpTime));
}
