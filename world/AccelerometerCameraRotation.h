#pragma once
// Rolls the camera with the device: every frame its roll is the gyroscope attitude's roll
// less 90 degrees, its pitch and yaw kept.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"

class AccelerometerCameraRotation : public tolvan::Component {
public:
    void Start() override { tolvan::Input::state().gyro().enabled = true; }
    void Update() override {
        const tolvan::Vec3 own = transform().eulerAngles();
        const float roll = tolvan::EulerAngles(tolvan::Input::state().gyro().attitude()).z;
        transform().SetRotation(tolvan::Euler(own.x, own.y, roll - 90));
    }
};
