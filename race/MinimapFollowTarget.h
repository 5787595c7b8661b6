#pragma once
// The minimap camera that follows a car from high above, turning with it.
#include "common/Platform.h"

namespace Vrak {

class MinimapFollowTarget : public Component {
public:
    Ref<SceneObject> target;
    float height = 100;  // metres; the first frame sets 280

    void Start() override;
    void LateUpdate() override;
};

}  // namespace Vrak
