#pragma once
// The lamps of a car: head lights on at night and in rain, brake lamps while the driver
// brakes, reversing lamps while the car reverses.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class VehicleController;
}

class CarLight : public tolvan::Component {
public:
    tolvan::Ref<tolvan::VehicleController> carController;
    tolvan::Ref<tolvan::SceneObject> BrakeLight, ReverseLight, HeadLight, Spot, HeadLightOff;

    void Start() override;
    void Update() override;
};
