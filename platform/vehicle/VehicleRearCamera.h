#pragma once
// Marks the point inside a car where the rear view sits.
#include "platform/engine/Component.h"

namespace tolvan {

class VehicleRearCamera : public Component {};

}  // namespace tolvan
