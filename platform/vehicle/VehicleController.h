#pragma once
// The platform's drivable car, as far as the game reads and writes it.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

// The component named by DriftPoint is told every physics step whether the car drifts.
class DriftReceiver {
public:
    virtual ~DriftReceiver() = default;
    virtual void SetDrifting(bool drifting) = 0;
};

class VehicleController : public Component {
public:
    bool canControl = true;  // the car obeys its inputs only while set
    bool NGear = false;  // neutral: the engine revs while the clutch stays open
    bool AIController = false;
    float gasInput = 0;
    float brakeInput = 0;
    float handbrakeInput = 0;
    float steerInput = 0;
    float speed = 0;  // km/h
    Ref<Component> DriftPoint;  // a DriftReceiver
};

}  // namespace tolvan
