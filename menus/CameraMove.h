#pragma once
// The camera's move while a scene loads behind the menu: it keeps circling its point,
// rising and backing away. Enabled by the hub when a load starts.
#include "common/Platform.h"

namespace Vrak {

class CameraMove : public Component {
public:
    Ref<SceneObject> target;     // the point the camera keeps looking at
    float yawSpeed = 25;         // degrees per second around the point
    float riseSpeed = 0.6f;      // metres per second up
    float backSpeed = 1.2f;      // metres per second away from the point

    void Update() override;
};

}  // namespace Vrak
