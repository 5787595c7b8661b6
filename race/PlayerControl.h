#pragma once
// The player's input on the player's vehicle.
#include "common/Platform.h"

namespace Vrak {

class PlayerControl : public Component {};

}  // namespace Vrak
