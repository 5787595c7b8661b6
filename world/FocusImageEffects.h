#pragma once
// The radial speed blur of the player camera, driven by the player's car.
#include "platform/engine/Component.h"
#include "platform/vehicle/VehicleController.h"

class FocusImageEffects : public tolvan::Component {
public:
    void FindPlayer(tolvan::VehicleController& car) { (void)car; }
};
