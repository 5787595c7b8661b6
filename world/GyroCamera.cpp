/*
 * Adds the phone's roll to the camera's rotation. StartUp enables the gyroscope and makes a helper
 * object, Update works out the attitude on that helper, and LateUpdate applies just the roll,
 * leaving the camera's other turning to whatever else moves it.
 */
#include "world/GyroCamera.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"

using namespace tolvan;

void GyroCamera::Start() { StartCoroutine(StartUp()); }

void GyroCamera::SetEnabled(bool b) {
    (void)b;
    Component::SetEnabled(true);
    StartCoroutine(CalibrateYAngle());
}

Routine GyroCamera::StartUp() {
    Input::state().gyro().enabled = true;
    _initialYAngle = transform().eulerAngles().y;
    SceneObject& raw = World::Current().CreateObject("GyroRaw");
    raw.transform().SetPositionAndRotation(transform().position(), transform().rotation());
    _rawGyroRotation = &raw;
    co_await Wait(1);
    StartCoroutine(CalibrateYAngle());
}

Routine GyroCamera::CalibrateYAngle() {
    // A measured yaw of 130 with a starting yaw of 90 gives 40, which Update takes off again to
    // land on 90.
    _calibrationYAngle = _appliedGyroYAngle - _initialYAngle;
    co_await NextFrame();
}

void GyroCamera::Update() {
    if (!_rawGyroRotation) return;
    Transform& raw = _rawGyroRotation->transform();
    raw.SetRotation(Input::state().gyro().attitude());
    raw.Rotate({0, 0, 180}, Space::Self);
    raw.Rotate({90, 180, 0}, Space::World);
    _appliedGyroYAngle = raw.eulerAngles().y;
    raw.Rotate({0, -_calibrationYAngle, 0}, Space::World);
    roll_ = raw.eulerAngles().z;
}

void GyroCamera::LateUpdate() {
    if (!_rawGyroRotation) return;
    Transform& me = transform();
    Quat base = me.localRotation();
    // If nothing has turned the camera since, last frame's roll is still in it and comes off
    // first; otherwise a steady 10 degrees would grow to 20, then 30.
    if (applied_ && Angle(base, lastResult_) < 1e-3f) base = base * Inverse(lastRoll_);
    lastRoll_ = AngleAxis(roll_, Vector3::forward);
    lastResult_ = base * lastRoll_;
    me.SetLocalRotation(lastResult_);
    applied_ = true;
}

void GyroCamera::OnDestroy() {
    if (_rawGyroRotation) Destroy(*_rawGyroRotation);
}
