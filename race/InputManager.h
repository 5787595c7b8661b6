#pragma once
// The scene's input bindings for keyboard, gamepad and the on-screen buttons, and which
// of keyboard or gamepad the player is using. One per scene, optionally kept across loads.
#include <string>

#include "common/Platform.h"
#include "platform/input/KeyCode.h"

namespace Vrak {

class UIButton;

class InputManager : public Component {
public:
    enum class InputDevice { Keyboard = 0, XboxController = 1 };

    struct KeyboardInput {
        std::string verticalAxis = "Vertical";
        std::string horizontalAxis = "Horizontal";
        std::string handbrakeAxis = "Jump";
        KeyCode nitroKey = KeyCode::LeftShift;
        KeyCode respawnKey = KeyCode::Return;
        KeyCode pauseKey = KeyCode::Escape;
        KeyCode chatKey = KeyCode::Y;  // T belongs to the trailer cameras
        KeyCode switchCamera = KeyCode::V;
        KeyCode cameraLookLEFT = KeyCode::Q;
        KeyCode cameraLookRIGHT = KeyCode::E;
        KeyCode cameraLookBACK = KeyCode::C;
        std::string orbitYaxis = "Mouse Y";
        std::string orbitXaxis = "Mouse X";
    };

    // Names of axes and buttons of the input configuration.
    struct XboxControllerInput {
        std::string verticalAxis = "RT";
        std::string negativeVerticalAxis = "LT";
        std::string horizontalAxis = "LeftAnalogHorizontal";
        std::string handbrakeButton = "B";
        std::string nitroButton = "A";
        std::string respawnButton = "Y";
        std::string pauseButton = "Start";
        std::string chatButton = "Back";
        std::string switchCamera = "Back";
        std::string cameraLookLEFT = "LB";
        std::string cameraLookRIGHT = "RB";
        std::string cameraLookBACK = "RightAnalogueClick";
        std::string orbitYaxis = "RightAnalogVertical";
        std::string orbitXaxis = "RightAnalogHorizontal";
    };

    // Empty until the mobile controls bind their buttons.
    struct MobileInput {
        Ref<UIButton> accelerate;
        Ref<UIButton> brake;
        Ref<UIButton> handBrake;
        Ref<UIButton> nitro;
        Ref<UIButton> steerRight;
        Ref<UIButton> steerLeft;
    };

    static inline Ref<InputManager> instance;  // the last one created

    InputDevice inputDevice = InputDevice::Keyboard;
    bool autoDetectInputDevice = true;
    KeyboardInput keyboardInput;
    XboxControllerInput xboxControllerInput;
    MobileInput mobileInput;
    bool dontDestroyOnLoad = false;

    void Awake() override;
    void Update() override;

    // Any gamepad button held, or any stick or trigger off its rest.
    bool DetectControllerInput() const;
};

}  // namespace Vrak
