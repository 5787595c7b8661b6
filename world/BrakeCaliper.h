#pragma once
// A brake caliper kept on its wheel: it rides the suspension and turns with the steering
// but not with the wheel's spin.
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class VehicleWheel;
}

class BrakeCaliper : public tolvan::Component {
public:
    tolvan::Ref<tolvan::VehicleWheel> wheelCollider;
    tolvan::Ref<tolvan::SceneObject> Wheel;  // the wheel model, whose steering yaw is followed
    tolvan::Ref<tolvan::SceneObject> newPivot;
    tolvan::Quat defLocalRotation{1, 0, 0, 0};
    float rotation = 0;

    void Start() override;
    void LateUpdate() override;
};
