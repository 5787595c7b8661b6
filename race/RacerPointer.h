#pragma once
// A minimap marker that hovers above a car and turns with it; it goes when the car goes.
#include "common/Platform.h"

namespace Vrak {

class RacerPointer : public Component {
public:
    Ref<SceneObject> target;
    float height = 25;  // metres

    void Update() override;
};

}  // namespace Vrak
