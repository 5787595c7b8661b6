#pragma once
// A minimap marker that hovers above a car and turns with it.
#include "common/Platform.h"

namespace Vrak {

class RacerPointer : public Component {
public:
    Ref<SceneObject> target;
};

}  // namespace Vrak
