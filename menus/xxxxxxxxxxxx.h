#pragma once
// The memory clean-up of a loading screen. Our objects free their memory as they go, so
// there is nothing left to collect when the scene starts.
#include "common/Platform.h"

namespace Vrak {

class xxxxxxxxxxxx : public Component {};

}  // namespace Vrak
