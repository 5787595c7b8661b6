#pragma once
// Where a pressed key goes. While a text field is being typed into it takes the keyboard:
// its editing keys reach the field and no key reaches the game's input, so Escape in a
// field ends the edit without also leaving the screen. The window and the script runner
// both route keys through here.
#include <optional>
#include <string>

#include "platform/input/KeyCode.h"
#include "platform/ui/PointerEvents.h"

namespace tolvan {

class EventSystem;

namespace KeyRouting {

std::optional<UiKey> EditKeyOf(KeyCode key);  // the keys that edit a text field
// The text a key types without modifiers ("w" for W, "7" for Alpha7, " " for Space); empty
// for keys that type nothing.
std::string TypedText(KeyCode key);
// True when a focused text field took this key press, which then goes nowhere else.
// `typeText` also types the key's text into the field, for callers that get no separate
// text events (the window gets those from the system).
bool FieldTakesKeyDown(EventSystem& events, KeyCode key, bool typeText);

}  // namespace KeyRouting
}  // namespace tolvan
