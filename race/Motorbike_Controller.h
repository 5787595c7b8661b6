#pragma once
// The race framework's own motorbike.
#include "common/Platform.h"

namespace Vrak {

class Motorbike_Controller : public Component {
public:
    bool controllable = false;
};

}  // namespace Vrak
