#pragma once
// The follow camera of a yard whose player drives a SmartCarController car: it eases after
// the car's place and heading, and looks backwards while the car reverses or B is held.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class SmartCarController;

class SmartCameraController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Car;
    float PositionLerpTime = 0.8f;
    float RotationLerpTime = 0.8f;
    tolvan::Ref<SmartCarController> controller;
    bool IsReversed = false;

    void Update() override;
    void FixedUpdate() override;

    // Where the rig's heading eases to: the car's, or turned half round about the vertical
    // while reversed. Easing to a turned goal, rather than turning the view after each step,
    // keeps the backward view steady from one step to the next.
    static tolvan::Quat Heading(tolvan::Quat car, bool reversed);
};
