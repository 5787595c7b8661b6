#pragma once
// The replay camera: sits on whichever trackside viewpoint is closest to the player's car,
// looks at it and zooms in the further away it is.
#include <vector>

#include "common/Platform.h"

namespace Vrak {

class CinematicCamera : public Component {
public:
    Ref<SceneObject> target;
    Ref<SceneObject> CameraPositionsParent;
    float MaxFOV = 10;  // far away
    float MinFOV = 90;  // close by
    float FOVtime = 2;
    std::vector<Ref<SceneObject>> cameraPositions;
    Ref<SceneObject> closestPosition;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace Vrak
