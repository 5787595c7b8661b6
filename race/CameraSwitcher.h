#pragma once
// Carried by some scenes; it has no behaviour.
#include "common/Platform.h"

namespace Vrak {

class CameraSwitcher : public Component {};

}  // namespace Vrak
