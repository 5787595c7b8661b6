#pragma once
// Placed in scenes; does nothing.
#include "common/Platform.h"

namespace Vrak {

class NewBehaviourScript : public Component {};

}  // namespace Vrak
