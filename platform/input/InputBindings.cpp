#include "platform/input/InputBindings.h"

namespace tolvan {

namespace {
// Keys ramp an axis toward its target at `sensitivity` per second and back to 0 at
// `gravity`; with snap, reversing jumps to 0 first.
AxisBinding KeyAxis(std::string name, KeyCode negative, KeyCode positive, KeyCode altNegative, KeyCode altPositive,
                    float sensitivity, float gravity) {
    AxisBinding b;
    b.name = std::move(name);
    b.negativeButton = negative;
    b.positiveButton = positive;
    b.altNegativeButton = altNegative;
    b.altPositiveButton = altPositive;
    b.gravity = gravity;
    b.sensitivity = sensitivity;
    b.snap = true;
    return b;
}

AxisBinding Button(std::string name, KeyCode positive, KeyCode altPositive = KeyCode::None) {
    AxisBinding b;
    b.name = std::move(name);
    b.positiveButton = positive;
    b.altPositiveButton = altPositive;
    return b;
}

AxisBinding Mouse(std::string name, MouseAxis axis) {
    AxisBinding b;
    b.name = std::move(name);
    b.source = AxisSource::Mouse;
    b.mouseAxis = axis;
    b.sensitivity = 0.1f;  // per pixel of motion in the frame
    b.dead = 0;
    return b;
}

AxisBinding Pad(std::string name, GamepadAxis axis, float dead) {
    AxisBinding b;
    b.name = std::move(name);
    b.source = AxisSource::Gamepad;
    b.gamepadAxis = axis;
    b.sensitivity = 1;
    b.dead = dead;
    return b;
}
}  // namespace

std::vector<AxisBinding> DefaultAxisBindings() {
    constexpr float kStickDead = 0.19f;  // a worn stick rests a little off centre
    constexpr float kTriggerDead = 0.01f;
    return {
        // Steering: full lock in 0.5 s and centred in 0.2 s, so a short tap steers a little.
        KeyAxis("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D, 2, 5),
        // Throttle and brake: full in a third of a second.
        KeyAxis("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W, 3, 3),
        Pad("Horizontal", GamepadAxis::LeftX, kStickDead),
        Pad("Vertical", GamepadAxis::LeftY, kStickDead),
        Button("Fire1", KeyCode::LeftControl, KeyCode::Mouse0),
        Button("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1),
        Button("Fire3", KeyCode::Mouse2),
        Button("Jump", KeyCode::Space),
        Button("Hupe", KeyCode::H, KeyCode::JoystickButton3),  // the horn
        Button("Submit", KeyCode::Return, KeyCode::KeypadEnter),
        Button("Submit", KeyCode::JoystickButton0),
        Button("Cancel", KeyCode::Escape, KeyCode::JoystickButton1),
        Mouse("Mouse X", MouseAxis::X),
        Mouse("Mouse Y", MouseAxis::Y),
        Mouse("Mouse ScrollWheel", MouseAxis::ScrollWheel),
        Pad("LeftAnalogHorizontal", GamepadAxis::LeftX, kStickDead),
        Pad("LeftAnalogVertical", GamepadAxis::LeftY, kStickDead),
        Pad("RightAnalogHorizontal", GamepadAxis::RightX, kStickDead),
        Pad("RightAnalogVertical", GamepadAxis::RightY, kStickDead),
        Pad("RT", GamepadAxis::RightTrigger, kTriggerDead),
        Pad("LT", GamepadAxis::LeftTrigger, kTriggerDead),
        Pad("Triggers", GamepadAxis::Triggers, kTriggerDead),
        // Buttons in the usual layout of a twin-stick pad.
        Button("A", KeyCode::JoystickButton0),
        Button("B", KeyCode::JoystickButton1),
        Button("X", KeyCode::JoystickButton2),
        Button("Y", KeyCode::JoystickButton3),
        Button("LB", KeyCode::JoystickButton4),
        Button("RB", KeyCode::JoystickButton5),
        Button("Back", KeyCode::JoystickButton6),
        Button("Start", KeyCode::JoystickButton7),
        Button("LeftAnalogueClick", KeyCode::JoystickButton8),
        Button("RightAnalogueClick", KeyCode::JoystickButton9),
    };
}

}  // namespace tolvan
