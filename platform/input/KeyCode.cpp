/*
 * Converts between key codes, button numbers and names. All of it leans on the order of KeyCode:
 * names are looked up by the code's value, and a button is an offset from the first code of its
 * run.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>

namespace tolvan {

namespace {
constexpr std::array<std::string_view, kKeyCodeCount> kNames{
    "None",
    "Backspace", "Tab", "Return", "Escape", "Space", "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Pause",
    "Menu",
    "UpArrow", "DownArrow", "RightArrow", "LeftArrow",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadPeriod", "KeypadDivide", "KeypadMultiply", "KeypadMinus", "KeypadPlus", "KeypadEnter",
    "Comma", "Period", "Slash", "Semicolon", "Quote", "LeftBracket", "RightBracket", "Backslash", "Minus", "Equals",
    "BackQuote",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "CapsLock",
    "Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5", "Mouse6",
    "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4",
    "JoystickButton5", "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9",
    "JoystickButton10", "JoystickButton11", "JoystickButton12", "JoystickButton13", "JoystickButton14",
    "JoystickButton15", "JoystickButton16", "JoystickButton17", "JoystickButton18", "JoystickButton19",
};
// A missing name moves the last one out of the final slot and stops the build; two names swapped
// further up would still pass.
static_assert(kNames.back() == "JoystickButton19", "one name per key code, in order");

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts are needed because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

KeyCode MouseButtonKey(int button) {
    // Button 2 gives Mouse2, while 7 or -1 gives None, which InputState ignores when fed and reads
    // as not held.
    if (button < 0 || button >= kMouseButtonCount) return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

KeyCode JoystickButton(int button) {
    if (button < 0 || button >= kJoystickButtonCount) return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + button);
}

std::string_view KeyCodeName(KeyCode key) {
    int i = static_cast<int>(key);
    // Count and anything beyond it read "None" too.
    return i >= 0 && i < kKeyCodeCount ? kNames[i] : "None";
}

// Compares whole names, so "joystickbutton1" never matches JoystickButton10. "None" parses to
// KeyCode::None, which is a value, while an unknown name gives nullopt.
std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    for (int i = 0; i < kKeyCodeCount; ++i)
        if (EqualsIgnoreCase(kNames[i], name)) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace tolvan
