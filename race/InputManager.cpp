/*
 * Polls the gamepad each frame to keep inputDevice current, and publishes the component through
 * the static instance that other code uses to reach the bindings.
 */
#include "race/InputManager.h"

#include "platform/input/Input.h"

namespace Vrak {

namespace {
constexpr const char* kDetectedAxes[] = {"LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers",
                                         "RightAnalogHorizontal", "RightAnalogVertical"};
}  // namespace

void InputManager::Awake() {
    instance = this;
    if (dontDestroyOnLoad) DontDestroyOnLoad(gameObject());
}

void InputManager::Update() {
    if (!autoDetectInputDevice) return;
    if (inputDevice == InputDevice::Keyboard) {
        if (DetectControllerInput()) {
            inputDevice = InputDevice::XboxController;
            Log::Info("Switched to Controller input");
        }
    } else if (!DetectControllerInput() && Input::anyKeyDown()) {
        inputDevice = InputDevice::Keyboard;
        Log::Info("Switched to Keyboard input");
    }
}

bool InputManager::DetectControllerInput() const {
    for (int i = 0; i < kJoystickButtonCount; ++i)
        if (Input::GetKey(JoystickButton(i))) return true;
    // Any non-zero reading counts, so an axis must report exactly 0 at rest.
    for (const char* axis : kDetectedAxes)
        if (Input::GetAxis(axis) != 0.0f) return true;
    return false;
}

}  // namespace Vrak
