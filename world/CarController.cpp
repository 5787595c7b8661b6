/*
 * Moves and turns the object from held keys, scaling both steps by the frame time.
 */
#include "world/CarController.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"

using namespace tolvan;

void CarController::Update() {
    // At 30 frames a second this is 2, so a speed of 0.1 moves 0.2 metres per frame.
    const float frames = FramesOf(Time::deltaTime());
    const float step = (CarMaxSpeed + TuningSpeed) * frames;
    const float turn = (CarBrakeTorque + TuningBrake) * frames;
    Transform& t = transform();
    // W goes against the forward axis, S along it.
    if (Input::GetKey(KeyCode::W)) t.SetPosition(t.position() - t.forward() * step);
    if (Input::GetKey(KeyCode::S)) t.SetPosition(t.position() + t.forward() * step);
    if (Input::GetKey(KeyCode::A)) t.Rotate({0, -turn, 0});
    if (Input::GetKey(KeyCode::D)) t.Rotate({0, turn, 0});
}
