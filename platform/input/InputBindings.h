#pragma once
// The input configuration: named axes and buttons and what drives them. Several entries
// may share a name (keyboard and gamepad for "Horizontal"); the one pushed furthest wins.
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"

namespace tolvan {

// Sticks read -1..1 with right and up positive; triggers read 0..1 at rest 0.
// Triggers is the two triggers on one axis: right trigger minus left trigger.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Triggers };
inline constexpr int kGamepadAxisCount = 6;  // the physical ones; Triggers is derived

enum class MouseAxis { X, Y, ScrollWheel };

enum class AxisSource { Keys, Mouse, Gamepad };

struct AxisBinding {
    std::string name;
    AxisSource source = AxisSource::Keys;
    KeyCode negativeButton = KeyCode::None;
    KeyCode positiveButton = KeyCode::None;
    KeyCode altNegativeButton = KeyCode::None;
    KeyCode altPositiveButton = KeyCode::None;
    float gravity = 1000;      // units per second back to 0 once no key is held
    float dead = 0.001f;       // gamepad values nearer 0 than this read 0
    float sensitivity = 1000;  // keys: units per second toward the target; mouse and gamepad: a scale
    bool snap = false;         // keys: pressing the opposite way first jumps to 0
    bool invert = false;
    MouseAxis mouseAxis = MouseAxis::X;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
};

// "Horizontal", "Vertical", "Fire1".."Fire3", "Jump", "Submit", "Cancel", "Mouse X", "Mouse Y",
// "Mouse ScrollWheel", and the gamepad's "LeftAnalogHorizontal", "LeftAnalogVertical",
// "RightAnalogHorizontal", "RightAnalogVertical", "RT", "LT", "Triggers", "A", "B", "X", "Y",
// "LB", "RB", "Back", "Start", "LeftAnalogueClick", "RightAnalogueClick".
std::vector<AxisBinding> DefaultAxisBindings();

}  // namespace tolvan
