/*
 * Turns key codes into editing keys or typed text and passes them to the event system while a text
 * field takes the keyboard. An editing key wins over text, and text is sent only if the caller
 * asks for it.
 */
#include "platform/ui/KeyRouting.h"

#include "platform/ui/EventSystem.h"

namespace tolvan::KeyRouting {

std::optional<UiKey> EditKeyOf(KeyCode key) {
    switch (key) {
        case KeyCode::Backspace: return UiKey::Backspace;
        case KeyCode::Delete: return UiKey::Delete;
        case KeyCode::Return:
        case KeyCode::KeypadEnter: return UiKey::Enter;
        case KeyCode::Escape: return UiKey::Escape;
        case KeyCode::LeftArrow: return UiKey::Left;
        case KeyCode::RightArrow: return UiKey::Right;
        case KeyCode::Home: return UiKey::Home;
        case KeyCode::End: return UiKey::End;
        case KeyCode::Tab: return UiKey::Tab;
        default: return std::nullopt;
    }
}

// The letter and digit branches count from the first key of each run, so those KeyCode values must
// stay consecutive: D is A + 3 and gives "d".
std::string TypedText(KeyCode key) {
    const int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) return std::string(1, static_cast<char>('a' + (k - static_cast<int>(KeyCode::A))));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
    if (key >= KeyCode::Keypad0 && key <= KeyCode::Keypad9)
        return std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Keypad0))));
    switch (key) {
        case KeyCode::Space: return " ";
        case KeyCode::Comma: return ",";
        case KeyCode::Period:
        case KeyCode::KeypadPeriod: return ".";
        case KeyCode::Minus:
        case KeyCode::KeypadMinus: return "-";
        case KeyCode::Slash:
        case KeyCode::KeypadDivide: return "/";
        case KeyCode::KeypadPlus: return "+";
        case KeyCode::KeypadMultiply: return "*";
        case KeyCode::Semicolon: return ";";
        case KeyCode::Quote: return "'";
        case KeyCode::Equals: return "=";
        default: return {};
    }
}

bool FieldTakesKeyDown(EventSystem& events, KeyCode key, bool typeText) {
    // Asked before the key is delivered: Escape or Enter may end the edit, yet the press still
    // counts as taken.
    if (!events.TextFieldTakesKeys()) return false;
    if (std::optional<UiKey> edit = EditKeyOf(key)) {
        events.Key(*edit);
    } else if (typeText) {
        if (std::string text = TypedText(key); !text.empty()) events.Type(text);
    }
    // Also true for a key that neither edits nor types, so it does not reach the game during an
    // edit.
    return true;
}

}  // namespace tolvan::KeyRouting
