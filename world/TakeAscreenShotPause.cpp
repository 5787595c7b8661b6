/*
 * Takes a screenshot from a paused game by toggling the pause, running the timed shot with the
 * helpers of `TakeAscreenShot`, and toggling again. `Shoot` makes the first toggle and the end of
 * `ShotRoutine` the second, so the two must stay paired for the game to end in the state it began
 * in.
 */
#include "world/TakeAscreenShotPause.h"

#include "common/OptionKeys.h"
#include "online/RoamSession.h"
#include "platform/engine/World.h"
#include "race/RaceManager.h"
#include "world/TakeAscreenShot.h"
#include "world/TakeScreenShot.h"

using namespace tolvan;

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void TakeAscreenShotPause::TogglePause() {
    // A race takes precedence over a session; with neither present, nothing is toggled.
    if (Vrak::RaceManager::instance) {
        Vrak::RaceManager::instance->PauseRace();
        return;
    }
    // Free roam and the laser-race map have no race: their own session pauses.
    if (auto* city = FindObjectOfType<RoamSession>()) city->PauseResume(!city->IsPaused);
}

void TakeAscreenShotPause::Start() {
    Script = GetComponent<TakeScreenShot>();
    if (!AudioSource) AudioSource = GetComponent<tolvan::AudioSource>();
}

void TakeAscreenShotPause::Shoot() {
    SetEnabled(true);
    // This check must come before the toggle: a second press during a shot would otherwise flip
    // the pause and spoil the pairing.
    if (IsShooting) return;
    TogglePause();
    IsShooting = true;
    StartCoroutine(ShotRoutine());
}

Routine TakeAscreenShotPause::ShotRoutine() {
    TakeAscreenShot::SetTrailerAnimation(false);
    co_await WaitRealtime(WaitTime);
    Show(Canvas, false);
    Show(MiniMap, false);
    TakeAscreenShot::SetAntialiasing(cam.get(), true);
    // Gives the hidden interface and the new antialiasing time to take effect before the capture.
    // Real-time waits keep the routine going whatever the pause does to the game's clock.
    co_await WaitRealtime(WaitTime);
    co_await EndOfFrame();
    shot = TakeAscreenShot::CaptureScreen();
    co_await WaitRealtime(1);
    savedPicture = TakeAscreenShot::SaveToGallery(*shot);
    co_await WaitRealtime(2);
    if (AudioSource && ScreenShotSound) AudioSource->PlayOneShot(ScreenShotSound, 1);
    co_await WaitRealtime(WaitTime);
    if (CanvasToShow) Show(CanvasToShow, true);
    else Show(Canvas, true);
    if (Vrak::Keys::Get(Vrak::Keys::kAntialiasing) == 0) TakeAscreenShot::SetAntialiasing(cam.get(), false);
    TakeAscreenShot::SetTrailerAnimation(true);
    IsShooting = false;
    TogglePause();
    SetEnabled(false);
}
