/*
 * Takes a screenshot as one timed coroutine and offers its steps as static helpers that another
 * shutter reuses. `Shoot` guards and starts `ShotRoutine`, which clears the view, captures at the
 * end of a frame, saves, plays the sound and then restores the view. `IsShooting` spans the whole
 * run, so two shots never overlap on one component.
 */
#include "world/TakeAscreenShot.h"

#include <vector>

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Antialiasing.h"
#include "platform/render/Screen.h"
#include "platform/services/Gallery.h"
#include "world/PhotoModePlus.h"
#include "world/TakeScreenShot.h"

using namespace tolvan;

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// The effect is added on first use, even when switching off; later calls find the same component
// and only set its state.
void TakeAscreenShot::SetAntialiasing(Camera* camera, bool on) {
    if (!camera) return;
    SceneObject& o = camera->gameObject();
    auto* effect = o.GetComponent<Antialiasing>();
    if (!effect) effect = &o.AddComponent<Antialiasing>();
    effect->SetEnabled(on);
}

void TakeAscreenShot::SetTrailerAnimation(bool on) {
    // Outside trailer mode the scene's "Animation" object is left alone, both when the shot starts
    // and when it ends.
    if (Vrak::Keys::Get(Vrak::Keys::kTrailerMode) != 1) return;
    if (SceneObject* o = World::Current().Find("Animation"))
        if (auto* animator = o->GetComponent<Animator>()) animator->SetEnabled(on);
}

std::shared_ptr<Texture2D> TakeAscreenShot::CaptureScreen() {
    // The size is read at the moment of capture, so the texture and the area read from the screen
    // match.
    const int width = Screen::width(), height = Screen::height();
    auto picture = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24, false);
    picture->name = "Screenshot";
    picture->ReadPixels(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    return picture;
}

std::optional<std::filesystem::path> TakeAscreenShot::SaveToGallery(Texture2D& picture) {
    picture.Apply();
    // The player hears the shutter either way; the log says where the picture went, or why not.
    if (Gallery::CheckPermission() != Gallery::Permission::Granted) {
        Log::Errorf("The screenshot was not saved: the pictures folder {} cannot be written", Gallery::PicturesFolder().string());
        return std::nullopt;
    }
    const std::vector<uint8_t> png = picture.EncodeToPNG();
    // An empty result means the encoding failed; leaving here keeps an empty file out of the
    // gallery.
    if (png.empty()) {
        Log::Error("The screenshot was not saved: it could not be encoded as PNG");
        return std::nullopt;
    }
    return Gallery::SaveImageToGallery(png, Gallery::kProductName, kPattern);
}

void TakeAscreenShot::Start() {
    Script = GetComponent<TakeScreenShot>();
    if (!AudioSource) AudioSource = GetComponent<tolvan::AudioSource>();
}

void TakeAscreenShot::Shoot() {
    SetEnabled(true);
    if (IsShooting) return;
    // Set before the coroutine starts, so a second press finds it on and returns.
    IsShooting = true;
    StartCoroutine(ShotRoutine());
}

Routine TakeAscreenShot::ShotRoutine() {
    SetTrailerAnimation(false);
    co_await WaitRealtime(WaitTime);
    Show(Canvas, false);
    Show(CanvasToShow, false);
    Show(MiniMap, false);
    SetAntialiasing(cam.get(), true);
    co_await WaitRealtime(WaitTime);
    // The capture has to follow the end of the frame, when the picture is complete and drawn
    // without the interface. With `WaitTime` at 0.5, the whole shot takes about 0.5 + 0.5 + 1 + 2
    // + 0.5 = 4.5 seconds.
    co_await EndOfFrame();
    shot = CaptureScreen();
    co_await WaitRealtime(1);
    savedPicture = SaveToGallery(*shot);
    co_await WaitRealtime(2);
    if (AudioSource && ScreenShotSound) AudioSource->PlayOneShot(ScreenShotSound, 1);
    co_await WaitRealtime(WaitTime);
    if (CanvasToShow) Show(CanvasToShow, true);
    else Show(Canvas, true);
    Show(MiniMapToEnable, true);
    // Antialiasing goes off again only if the player's option is 0; otherwise it stays on.
    if (Vrak::Keys::Get(Vrak::Keys::kAntialiasing) == 0) SetAntialiasing(cam.get(), false);
    SetTrailerAnimation(true);
    if (auto* photo = GetComponent<PhotoModePlus>()) photo->Enable(false);
    IsShooting = false;
    SetEnabled(false);
}
