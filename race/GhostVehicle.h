#pragma once
// Records a car's run and plays it back on a see-through copy.
#include "common/Platform.h"

namespace Vrak {

class GhostVehicle : public Component {
public:
    void StartGhost() {}
};

}  // namespace Vrak
