#pragma once
// A key-driven mover: W and S slide the object along its own forward axis, A and D turn it
// about its vertical. In the yard it moves the marker the player's car heads for.
#include "platform/engine/Component.h"

class CarController : public tolvan::Component {
public:
    float CarMaxSpeed = 0.1f;     // metres per 1/60 s while W or S is held
    float CarTorque = 0.1f;       // not used
    float CarBrakeTorque = 0.1f;  // degrees per 1/60 s while A or D is held
    float TuningSpeed = 0;
    float TuningTorque = 0;
    float TuningBrake = 0;

    void Update() override;

    // The share of a 1/60 s frame that `deltaTime` is: the figures above were per frame, so a
    // fast machine moved the marker faster; scaled, they mean the same at any frame rate.
    static float FramesOf(float deltaTime) { return deltaTime * 60.0f; }
};
