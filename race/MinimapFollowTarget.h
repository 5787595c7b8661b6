#pragma once
// The minimap camera that follows a car from high above.
#include "common/Platform.h"

namespace Vrak {

class MinimapFollowTarget : public Component {
public:
    Ref<SceneObject> target;
};

}  // namespace Vrak
