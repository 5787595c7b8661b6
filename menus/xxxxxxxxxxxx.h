#pragma once
// The memory clean-up of a loading screen. Our memory is freed as objects go, so there is
// nothing to collect; it leaves a line in the log.
#include "common/Platform.h"

namespace Vrak {

class xxxxxxxxxxxx : public Component {
public:
    void Start() override { Log::Info("Memory cleared on scene start"); }
};

}  // namespace Vrak
