#pragma once
// The race scene's camera rigs: starting grid, player and cinematic.
#include "common/Platform.h"

namespace Vrak {

class CameraManager : public Component {
public:
    static inline Ref<CameraManager> instance;
    Ref<SceneObject> startingGridCamera;
    Ref<SceneObject> playerCamera;
    Ref<SceneObject> cinematicCamera;

    void Awake() override { instance = this; }

    void ActivateStartingGridCamera() {}
    void ActivatePlayerCamera() {}
    void ActivateCinematicCamera() {}
};

}  // namespace Vrak
