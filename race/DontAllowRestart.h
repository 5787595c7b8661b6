#pragma once
// Hides the HUD's restart buttons where a race cannot be restarted: a special-event race
// or an online race.
#include "common/Platform.h"

namespace Vrak {

class DontAllowRestart : public Component {
public:
    Ref<SceneObject> Restart;
    Ref<SceneObject> RestartEnd;
    Ref<SceneObject> RestartDrift;
    Ref<SceneObject> RestartFail;

    void Start() override;
};

}  // namespace Vrak
