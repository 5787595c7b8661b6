#pragma once
// The shutter of gameplay screens and photo mode: hides the interface, captures the screen,
// saves it into the product's album as "Screen{0}.png" (numbered from 1), plays the shutter
// and brings the interface back (`CanvasToShow` in place of `Canvas` when set), leaving
// photo mode. Further presses while a shot runs start nothing. The waits run on the real
// clock, so a shot neither needs nor changes the game's time scale.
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

class TakeAscreenShot : public tolvan::Component {
public:
    static constexpr const char* kPattern = "Screen{0}.png";

    tolvan::Ref<TakeScreenShot> Script;  // the object's own, taken at the first frame
    tolvan::Ref<tolvan::SceneObject> Canvas;
    tolvan::Ref<tolvan::SceneObject> CanvasToShow;
    tolvan::Ref<tolvan::SceneObject> MiniMap;
    tolvan::Ref<tolvan::SceneObject> MiniMapToEnable;
    tolvan::Ref<tolvan::AudioSource> AudioSource;  // the object's own when not set
    std::shared_ptr<tolvan::AudioClip> ScreenShotSound;
    float WaitTime = 0.5f;
    tolvan::Ref<tolvan::Camera> cam;  // whose antialiasing the shot switches on
    bool IsShooting = false;

    // The last shot and where the gallery put it; no path when it could not be saved.
    std::shared_ptr<tolvan::Texture2D> shot;
    std::optional<std::filesystem::path> savedPicture;

    void Start() override;
    void Shoot();
    tolvan::Routine ShotRoutine();

    static void BindMethods(tolvan::MethodTable<TakeAscreenShot>& t) { t.Bind("Shoot", &TakeAscreenShot::Shoot); }

    // Shared with the pause menu's shutter.
    static void SetAntialiasing(tolvan::Camera* camera, bool on);
    static void SetTrailerAnimation(bool on);
    static std::shared_ptr<tolvan::Texture2D> CaptureScreen();
    static std::optional<std::filesystem::path> SaveToGallery(tolvan::Texture2D& picture);
};
