#pragma once
// Placed in scenes; does nothing.
#include "common/Platform.h"

namespace Vrak {

class dunsmoor : public Component {};

}  // namespace Vrak
