/*
 * Turns SDL events into calls on the shared InputState and sends the game's vibration requests
 * back to the controllers. FeedInput takes one event at a time, translating key codes through
 * KeyFromSdl and stick and trigger values through the axis helpers. Plugging a controller in or
 * out changes one static list of open pads, which RumbleControllers walks, so a pad shakes only
 * after its device-added event has been fed in.
 */
#include "platform/ui/PointerEvents.h"
#include "platform/window/SdlInput.h"

#include <SDL2/SDL.h>

#include <unordered_map>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyCode.h"

namespace tolvan {

// Letters, digits and F1 to F12 are mapped by their distance from the first of the run, so KeyCode
// must keep those runs consecutive as SDL does: SDLK_c is 2 past SDLK_a and gives KeyCode::A + 2.
// Other keys go through the table, which is built once, on the first call.
KeyCode KeyFromSdl(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    static const std::unordered_map<int, KeyCode> table = {
        {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_TAB, KeyCode::Tab}, {SDLK_RETURN, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_SPACE, KeyCode::Space}, {SDLK_DELETE, KeyCode::Delete},
        {SDLK_INSERT, KeyCode::Insert}, {SDLK_HOME, KeyCode::Home}, {SDLK_END, KeyCode::End},
        {SDLK_PAGEUP, KeyCode::PageUp}, {SDLK_PAGEDOWN, KeyCode::PageDown}, {SDLK_PAUSE, KeyCode::Pause},
        {SDLK_UP, KeyCode::UpArrow}, {SDLK_DOWN, KeyCode::DownArrow}, {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_RCTRL, KeyCode::RightControl}, {SDLK_LALT, KeyCode::LeftAlt},
        {SDLK_RALT, KeyCode::RightAlt}, {SDLK_CAPSLOCK, KeyCode::CapsLock}, {SDLK_COMMA, KeyCode::Comma},
        {SDLK_PERIOD, KeyCode::Period}, {SDLK_SLASH, KeyCode::Slash}, {SDLK_SEMICOLON, KeyCode::Semicolon},
        {SDLK_QUOTE, KeyCode::Quote}, {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
        {SDLK_RIGHTBRACKET, KeyCode::RightBracket}, {SDLK_BACKSLASH, KeyCode::Backslash},
        {SDLK_MINUS, KeyCode::Minus}, {SDLK_EQUALS, KeyCode::Equals}, {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter}, {SDLK_KP_PLUS, KeyCode::KeypadPlus}, {SDLK_KP_MINUS, KeyCode::KeypadMinus},
    };
    // Unlisted keys give None, which FeedInput drops for presses and releases alike.
    auto it = table.find(key);
    return it == table.end() ? KeyCode::None : it->second;
}

namespace {
// Motor strengths out of 0xFFFF: about 56 percent for the low-frequency motor and 75 percent for
// the high one.
constexpr Uint16 kRumbleLow = 0x9000, kRumbleHigh = 0xC000;  // a knock rather than a buzz
constexpr Uint32 kRumbleMilliseconds = 250;

// The list owns its handles: each is opened on a device-added event and closed when its entry is
// erased.
std::vector<SDL_GameController*>& OpenPads() {
    static std::vector<SDL_GameController*> pads;
    return pads;
}

// The raw range is lopsided, -32768 to 32767, so each side has its own divisor and both ends land
// exactly on -1 and 1. For example, -16384 gives -0.5.
float AxisValue(Sint16 raw) { return raw < 0 ? raw / 32768.0f : raw / 32767.0f; }

// SDL's stick Y grows downwards, hence the inversion of both Y axes. On false, axis is left unset
// and must not be read.
bool GamepadAxisOf(Uint8 sdlAxis, GamepadAxis& axis, bool& invert) {
    invert = false;
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX: axis = GamepadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: axis = GamepadAxis::LeftY; invert = true; return true;  // up is positive
        case SDL_CONTROLLER_AXIS_RIGHTX: axis = GamepadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: axis = GamepadAxis::RightY; invert = true; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = GamepadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = GamepadAxis::RightTrigger; return true;
        default: return false;
    }
}
}  // namespace

// Compares the running request count with the one seen at the last call. Several requests in
// between give one rumble: from 3 to 5 shakes each pad once.
void RumbleControllers() {
    static int seen = 0;
    const int now = Handheld::vibrationCount();
    if (now > seen)
        for (SDL_GameController* pad : OpenPads()) SDL_GameControllerRumble(pad, kRumbleLow, kRumbleHigh, kRumbleMilliseconds);
    // If the count falls from 5 to 0, seen follows it down, so the next request (1) shakes again
    // instead of waiting for a sixth.
    seen = now;  // also after the count was reset
}

void FeedInput(const SDL_Event& event, int windowHeight) {
    InputState& input = Input::state();
    switch (event.type) {
        case SDL_KEYDOWN:
            // Holding a key makes SDL repeat the key-down event; only the first may count as a
            // press.
            if (!event.key.repeat)
                if (KeyCode k = KeyFromSdl(event.key.keysym.sym); k != KeyCode::None) input.PressKey(k);
            break;
        case SDL_KEYUP:
            if (KeyCode k = KeyFromSdl(event.key.keysym.sym); k != KeyCode::None) input.ReleaseKey(k);
            break;
        // With a window 720 high, SDL's y of 700 becomes 20. The height must be in the units of
        // SDL's mouse coordinates, or the flip is off.
        case SDL_MOUSEMOTION: input.SetMousePosition({static_cast<float>(event.motion.x), static_cast<float>(windowHeight - event.motion.y)});
            break;
        // SDL numbers buttons from 1 (left, middle, right), the input model gets them from 0, so
        // the middle button arrives as 1 and the right one as 2.
        case SDL_MOUSEBUTTONDOWN: input.PressMouseButton(event.button.button - 1); break;
        case SDL_MOUSEBUTTONUP: input.ReleaseMouseButton(event.button.button - 1); break;
        case SDL_MOUSEWHEEL: input.ScrollMouse(static_cast<float>(event.wheel.y)); break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, as SDL_GameControllerOpen expects. A pad that fails to
            // open never enters the list.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) OpenPads().push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // On removal which is an instance id, not a device index, so it is compared with the
            // id of each open pad. The handle is closed inside the predicate, just before its
            // entry is erased.
            std::erase_if(OpenPads(), [&](SDL_GameController* pad) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != event.cdevice.which) return false;
                SDL_GameControllerClose(pad);
                return true;
            });
            break;
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis axis;
            bool invert = false;
            if (GamepadAxisOf(event.caxis.axis, axis, invert)) {
                float v = AxisValue(event.caxis.value);
                input.SetGamepadAxis(axis, invert ? -v : v);
            }
            break;
        }
        // Controller buttons share the key press and release path with the keyboard.
        case SDL_CONTROLLERBUTTONDOWN: input.PressKey(JoystickButton(event.cbutton.button)); break;
        case SDL_CONTROLLERBUTTONUP: input.ReleaseKey(JoystickButton(event.cbutton.button)); break;
        default: break;
    }
}

}  // namespace tolvan
