#pragma once
// An axis marker for the scene editor; a running game draws nothing for it.
#include "common/Platform.h"

namespace Vrak {

class PrintAxes : public Component {};

}  // namespace Vrak
