#pragma once
// Marks a fixed or first-person viewpoint on a car for the player camera.
#include "race/PlayerCamera.h"

namespace Vrak {

class ChildCameraPosition : public Component {
public:
    PlayerCamera::CameraMode mode = PlayerCamera::CameraMode::Fixed;
};

}  // namespace Vrak
