/*
 * Runs the cover shoot as a short chain: Start dresses the studio and spawns the car, Accept swaps
 * the question for the shooting controls, Shoot starts the timed StartShoot routine, and both that
 * routine and Decline end in ScreenFade, which loads the next scene. IsShooting blocks a second
 * shot and is never cleared here. CoverImage is set only by InizializeCover, so when trailer mode
 * skips that call in Accept, there is no cover to brighten for the shot.
 */
#include "menus/MagazineCover.h"

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "platform/assets/AssetCache.h"
#include "platform/render/Antialiasing.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/services/Gallery.h"
#include "platform/vehicle/VehicleController.h"
#include "world/TakeScreenShot.h"
#include "race/DataLoader.h"

namespace Vrak {

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void MagazineCover::Start() {
    Script = GetComponent<TakeScreenShot>();
    Keys::Set(Keys::kMultiplayer, 0);
    Keys::Set(Keys::kCoverRace, 0);
    // One random index picks a set and its reflection: extra entries of either list are never picked.
    if (Elements.size() != cubeMap.size()) {
        Log::Errorf("The cover studio has {} sets but {} reflections; using the first {}", Elements.size(), cubeMap.size(),
                    std::min(Elements.size(), cubeMap.size()));
        const size_t n = std::min(Elements.size(), cubeMap.size());
        // Sets beyond the shared length are hidden before the list is cut, because
        // RandomizeBackground can only switch off sets still in it. With 5 sets and 3 reflections,
        // sets 3 and 4 go dark here.
        for (size_t k = n; k < Elements.size(); ++k) Show(Elements[k], false);
        Elements.resize(n);
        cubeMap.resize(n);
    }
    AudioSource = gameObject().GetComponent<tolvan::AudioSource>();
    RandomizeBackground();
    Show(message, true);
    Show(CoverUI, false);
    Show(ShootButton, false);
    Show(CameraButton, false);

    std::string path = ResourceFolder + Settings::GetString(std::string(Keys::kPlayerVehicle.name), std::string(kDefaultPlayerVehicle));
    if (!World::HasTemplate(path)) {
        Log::Errorf("The cover car \"{}\" does not exist; showing the default car", path);
        path = ResourceFolder + std::string(kDefaultPlayerVehicle);
    }
    if (SceneObject* car = Instantiate(path, transform().position(), transform().rotation())) {
        playerCar = *car;
        if (auto* controller = car->GetComponent<VehicleController>()) controller->canControl = false;
    }
}

void MagazineCover::RandomizeBackground() {
    if (Elements.empty()) return;
    Index = Rand::Range(0, static_cast<int>(Elements.size()));
    for (size_t k = 0; k < Elements.size(); ++k) Show(Elements[k], static_cast<int>(k) == Index);
    RenderSettings::customReflection = cubeMap[static_cast<size_t>(Index)];
}

void MagazineCover::Accept() {
    Show(message, false);
    Show(CoverUI, false);
    Show(ShootButton, true);
    Show(CameraButton, true);
    // InizializeCover turns CoverUI back on, so the hiding above lasts only in trailer mode.
    if (Keys::Get(Keys::kTrailerMode) != 1) InizializeCover();
}

void MagazineCover::InizializeCover() {
    Show(CoverUI, true);
    if (Covers.empty()) return;
    CoverSelected = Rand::Range(0, static_cast<int>(Covers.size()));
    for (size_t k = 0; k < Covers.size(); ++k) Show(Covers[k], static_cast<int>(k) == CoverSelected);
    const Ref<SceneObject>& cover = Covers[static_cast<size_t>(CoverSelected)];
    CoverImage = cover ? Ref<Image>(cover->GetComponent<Image>()) : Ref<Image>();
    if (CoverImage) CoverImage->color = Color{0, 0, 0, 0.5f};  // a dim preview until the shot
}

void MagazineCover::SetCameraPosition() {
    if (positionCam.empty()) return;
    // Steps before use and wraps at the end: with three positions and indexCam 0, presses give 1,
    // 2, 0. The first press therefore moves to the second position.
    indexCam = indexCam + 1 >= static_cast<int>(positionCam.size()) ? 0 : indexCam + 1;
    if (Cam) Cam->transform().SetLocalPosition(positionCam[static_cast<size_t>(indexCam)]);
}

// Hides the question and both buttons before the capture, because StartShoot reads the whole
// screen and would have them in the picture.
void MagazineCover::Shoot() {
    if (IsShooting) return;
    Show(message, false);
    Show(ShootButton, false);
    Show(CameraButton, false);
    StartCoroutine(StartShoot());
    IsShooting = true;
}

void MagazineCover::Decline() {
    HideControls();
    StartCoroutine(ScreenFade());
}

void MagazineCover::HideControls() {
    Show(message, false);
    Show(CoverUI, false);
    Show(ShootButton, false);
    Show(CameraButton, false);
}

void MagazineCover::SetAntialiasing(bool on) {
    if (!cam) return;
    SceneObject& o = cam->gameObject();
    auto* effect = o.GetComponent<Antialiasing>();
    if (!effect) effect = &o.AddComponent<Antialiasing>();
    effect->SetEnabled(on);
}

// The waits shape the result: antialiasing gets WaitTime of drawn frames before the capture, the
// cover turns from dim to full just before the frame ends, and the pixels are read only after
// that. At the default WaitTime of 0.5 the fade starts about 0.5 + 0.5 + 1 + 2 + 0.5 = 4.5 seconds
// after the shot.
Routine MagazineCover::StartShoot() {
    co_await Wait(WaitTime);
    SetAntialiasing(true);
    co_await Wait(WaitTime);
    if (Keys::Get(Keys::kTrailerMode) != 1 && CoverImage) CoverImage->color = Color::white();
    co_await EndOfFrame();
    const int width = Screen::width(), height = Screen::height();
    shot = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24, false);
    shot->name = "Magazine cover";
    shot->ReadPixels(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    co_await Wait(1);
    shot->Apply();
    savedPicture = SaveToGallery(*shot);
    co_await Wait(2);
    if (AudioSource && ScreenShotSound) AudioSource->PlayOneShot(ScreenShotSound, 1);
    co_await Wait(WaitTime);
    // Antialiasing was forced on for the shot; it is taken off again only when the player's own
    // option is 0.
    if (Keys::Get(Keys::kAntialiasing) == 0) SetAntialiasing(false);
    StartCoroutine(ScreenFade());
    HideControls();
    ClearMemory();
}

// Checks the folder before spending time on the encoding. A failure ends in nullopt, so StartShoot
// goes on to its sound and fade either way.
std::optional<std::filesystem::path> MagazineCover::SaveToGallery(const Texture2D& picture) {
    if (Gallery::CheckPermission() != Gallery::Permission::Granted) {
        Log::Errorf("The cover was not saved: the pictures folder {} cannot be written", Gallery::PicturesFolder().string());
        return std::nullopt;
    }
    const std::vector<uint8_t> png = picture.EncodeToPNG();
    if (png.empty()) {
        Log::Error("The cover was not saved: it could not be encoded as PNG");
        return std::nullopt;
    }
    auto path = Gallery::SaveImageToGallery(png, Gallery::kProductName, kAlbumPattern);
    if (path) Log::Infof("The cover was saved as {}", path->string());
    else Log::Error("The cover was not saved into the gallery");
    return path;
}

Routine MagazineCover::ScreenFade() {
    Color c = Fade ? Fade->color : Color{0, 0, 0, 0};
    c.a = 0;
    if (Fade) {
        Fade->gameObject().SetActive(true);
        Fade->color = c;
    }
    // The local colour carries the alpha, so the loop still ends and the scene still loads when
    // there is no Fade image. At FadeSpeed 0.5 going from 0 to 1 takes about 2 seconds.
    while (c.a < 1) {
        c.a += Time::deltaTime() * FadeSpeed;
        if (Fade) Fade->color = c;
        co_await NextFrame();
    }
    SceneManager::LoadScene(livello);  // a missing scene is logged by the loader
}

void MagazineCover::ClearMemory() {
    Resources::UnloadUnusedAssets();
    Log::Info("MEMORY WAS CLEARED BY MAGAZINE");
}

}  // namespace Vrak
