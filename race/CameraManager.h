#pragma once
// The race scene's camera rigs: starting grid, player and cinematic. Shows one at a time
// and carries the scene's only audio listener along with it.
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioListener.h"

namespace Vrak {

class CameraManager : public Component {
public:
    static inline Ref<CameraManager> instance;

    std::vector<Ref<SceneObject>> cameraList;
    Ref<AudioListener> audioListener;
    Ref<SceneObject> startingGridCamera;
    Ref<SceneObject> playerCamera;
    Ref<SceneObject> cinematicCamera;

    void Awake() override;
    void Start() override;

    void ActivateStartingGridCamera() { Activate(startingGridCamera); }
    void ActivatePlayerCamera() { Activate(playerCamera); }
    void ActivateCinematicCamera() { Activate(cinematicCamera); }
    // The replay screen's camera button.
    void SwicthBetweenReplayCameras();

    static void BindMethods(MethodTable<CameraManager>& t) {
        t.Bind("ActivateStartingGridCamera", &CameraManager::ActivateStartingGridCamera);
        t.Bind("ActivatePlayerCamera", &CameraManager::ActivatePlayerCamera);
        t.Bind("ActivateCinematicCamera", &CameraManager::ActivateCinematicCamera);
        t.Bind("SwicthBetweenReplayCameras", &CameraManager::SwicthBetweenReplayCameras);
    }

private:
    void Activate(const Ref<SceneObject>& rig);
    bool activated_ = false;  // a rig was chosen before the first frame
};

}  // namespace Vrak
