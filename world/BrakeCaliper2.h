#pragma once
// The older caliper: it copies the wheel model's place and its steering, tilted by the
// car's stored camber.
#include <string>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class BrakeCaliper2 : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Wheel;
    float Camber = 0;
    std::string CarName;
    bool Front = false;
    tolvan::Quat offset{1, 0, 0, 0};  // only y and z are used

    void Start() override;
    void LateUpdate() override;
};
