#pragma once
// The game's view of the input devices. Everything reads the per-process InputState;
// tests and the window backend feed it through Input::state().
#include <string_view>
#include <vector>

#include "platform/input/InputState.h"

namespace tolvan {

namespace Input {
InputState& state();

inline bool GetKey(KeyCode key) { return state().GetKey(key); }
inline bool GetKeyDown(KeyCode key) { return state().GetKeyDown(key); }  // only in the frame it went down
inline bool GetKeyUp(KeyCode key) { return state().GetKeyUp(key); }
inline bool anyKey() { return state().anyKey(); }
inline bool anyKeyDown() { return state().anyKeyDown(); }

inline float GetAxis(std::string_view name) { return state().GetAxis(name); }
inline float GetAxisRaw(std::string_view name) { return state().GetAxisRaw(name); }
inline bool GetButton(std::string_view name) { return state().GetButton(name); }
inline bool GetButtonDown(std::string_view name) { return state().GetButtonDown(name); }
inline bool GetButtonUp(std::string_view name) { return state().GetButtonUp(name); }

inline bool GetMouseButton(int button) { return state().GetKey(MouseButtonKey(button)); }
inline bool GetMouseButtonDown(int button) { return state().GetKeyDown(MouseButtonKey(button)); }
inline bool GetMouseButtonUp(int button) { return state().GetKeyUp(MouseButtonKey(button)); }
inline Vec3 mousePosition() { return state().mousePosition(); }
inline Vec2 mouseScrollDelta() { return state().mouseScrollDelta(); }

inline int touchCount() { return state().touchCount(); }
inline Touch GetTouch(int index) { return state().GetTouch(index); }
inline const std::vector<Touch>& touches() { return state().touches(); }

inline Vec3 acceleration() { return state().acceleration(); }
inline Gyroscope& gyro() { return state().gyro(); }
}  // namespace Input

namespace Handheld {
inline void Vibrate() { Input::state().Vibrate(); }  // one pulse; headless runs only count them
inline int vibrationCount() { return Input::state().vibrationCount(); }
}  // namespace Handheld

}  // namespace tolvan
