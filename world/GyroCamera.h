#pragma once
// Rolls the gameplay camera with the device's gyroscope: pitch and yaw stay those the camera
// already has, only the roll follows the device. One second after start the yaw the sensor
// then reports is taken as the calibration, so the device's heading does not matter.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class GyroCamera : public tolvan::Component {
public:
    float _initialYAngle = 0;       // the camera's yaw when the component started
    float _appliedGyroYAngle = 0;   // the yaw of the last raw gyroscope rotation
    float _calibrationYAngle = 0;   // the yaw offset removed from the raw rotation
    tolvan::Ref<tolvan::SceneObject> _rawGyroRotation;  // the object "GyroRaw" it makes

    void Start() override;
    void Update() override;
    // The roll lands after the camera's own rig has placed it this frame.
    void LateUpdate() override;
    void OnDestroy() override;

    // Switches the component on (whatever the argument) and calibrates again.
    void SetEnabled(bool b);
    float roll() const { return roll_; }

    static void BindMethods(tolvan::MethodTable<GyroCamera>& t) { t.Bind("SetEnabled", &GyroCamera::SetEnabled); }

private:
    tolvan::Routine StartUp();
    tolvan::Routine CalibrateYAngle();

    float roll_ = 0;
    // What the last roll left, so a camera no rig moves since is rolled from its own pose.
    tolvan::Quat lastRoll_{1, 0, 0, 0};
    tolvan::Quat lastResult_{1, 0, 0, 0};
    bool applied_ = false;
};
