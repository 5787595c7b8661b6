#pragma once
// The pause menu's shutter: resumes the game (which hides the pause menu), hides the HUD and
// minimap, captures and saves the screen as the gameplay shutter does, and pauses again. In a
// race it toggles the race's pause; in free roam and the laser-race map their session's.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"

class TakeScreenShot;

class TakeAscreenShotPause : public tolvan::Component {
public:
    tolvan::Ref<TakeScreenShot> Script;
    tolvan::Ref<tolvan::SceneObject> Canvas;
    tolvan::Ref<tolvan::SceneObject> CanvasToShow;
    tolvan::Ref<tolvan::SceneObject> MiniMap;
    tolvan::Ref<tolvan::AudioSource> AudioSource;
    std::shared_ptr<tolvan::AudioClip> ScreenShotSound;
    float WaitTime = 0.5f;
    tolvan::Ref<tolvan::Camera> cam;
    bool IsShooting = false;
    bool UseExpensivePause = true;  // not used

    std::shared_ptr<tolvan::Texture2D> shot;
    std::optional<std::filesystem::path> savedPicture;

    void Start() override;
    void Shoot();
    tolvan::Routine ShotRoutine();

    static void BindMethods(tolvan::MethodTable<TakeAscreenShotPause>& t) { t.Bind("Shoot", &TakeAscreenShotPause::Shoot); }

private:
    static void TogglePause();
};
