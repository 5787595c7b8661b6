/*
 * Each press of R takes the next number from the settings, captures under it and stores it back.
 */
#include "world/ScreenShot.h"

#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenCapture.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;

void ScreenShot::Start() {
    if (!AudioSource) AudioSource = GetComponent<tolvan::AudioSource>();
}

void ScreenShot::Update() {
    if (!Input::GetKeyDown(KeyCode::R)) return;
    // The setting holds the last number used, so with nothing stored the first capture is 1.
    ScreenNumber = Settings::GetInt(kScreenShot, 0) + 1;
    ScreenCapture::CaptureScreenshot(FileLocation + gameObject().name() + std::to_string(ScreenNumber) + Extension, Resolution);
    Settings::SetInt(kScreenShot, ScreenNumber);
    if (AudioSource && ScreenShotSound) AudioSource->PlayOneShot(ScreenShotSound, 1);
}
