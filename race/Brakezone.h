#pragma once
// A trigger volume along the track inside which opponents keep below a target speed.
#include "common/Platform.h"

namespace Vrak {

class Brakezone : public Component {
public:
    float targetSpeed = 50;  // in the car's speed unit
};

}  // namespace Vrak
