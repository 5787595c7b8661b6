#pragma once
// A camera rig placed on the player's car when it is spawned.
#include "common/Platform.h"

namespace Vrak {

class OrbitAroundCamera : public Component {
public:
    void StartAnimation(SceneObject& target);
};

}  // namespace Vrak
