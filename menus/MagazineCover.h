#pragma once
// The magazine-cover shoot: the player's car on a random studio set; accepted, the player
// picks a camera position and shoots, and the screen with a random cover on top is saved
// into the gallery before the scene fades back to the menu.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"

class TakeScreenShot;

namespace Vrak {

class MagazineCover : public Component {
public:
    std::string livello = "CarMenu";
    Ref<SceneObject> playerCar;
    std::string ResourceFolder = "PlayerVehicles/";
    std::vector<Ref<SceneObject>> Elements;
    std::vector<std::shared_ptr<Cubemap>> cubeMap;  // one per entry of Elements
    int Index = 0;
    Ref<SceneObject> message;
    Ref<SceneObject> ShootButton;
    Ref<SceneObject> CameraButton;
    Ref<SceneObject> CoverUI;
    std::vector<Ref<SceneObject>> Covers;
    int CoverSelected = 0;
    Ref<Image> CoverImage;
    Ref<Image> Fade;
    float FadeSpeed = 0.5f;
    Ref<tolvan::AudioSource> AudioSource;
    std::shared_ptr<AudioClip> ScreenShotSound;
    float WaitTime = 0.5f;
    int indexCam = 0;
    Ref<SceneObject> Cam;
    std::vector<Vec3> positionCam;
    Ref<Camera> cam;
    bool IsShooting = false;
    Ref<TakeScreenShot> Script;  // the capture bridge on the same object, taken at the first frame

    // The last shot and where the gallery put it; no path when the save failed.
    std::shared_ptr<Texture2D> shot;
    std::optional<std::filesystem::path> savedPicture;

    static constexpr const char* kAlbumPattern = "Magazine{0}.png";

    void Start() override;

    void Accept();
    void Decline();
    void Shoot();
    void SetCameraPosition();

    void InizializeCover();
    void RandomizeBackground();
    void ClearMemory();

    Routine StartShoot();
    Routine ScreenFade();

    // Saves the picture into the product's album; nullopt, with a log line, when it could not.
    static std::optional<std::filesystem::path> SaveToGallery(const Texture2D& picture);

private:
    void HideControls();
    void SetAntialiasing(bool on);
};

}  // namespace Vrak
