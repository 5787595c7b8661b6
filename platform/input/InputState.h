#pragma once
// Everything the input devices report, as one per-process state that the game reads
// through Input:: and that tests and the window backend feed.
//
// Frames come from the current world's frame count (or BeginFrame when no world runs).
// A press, release, touch, mouse motion or gamepad change fed now is seen from the next
// frame on; each key and finger changes at most once per frame, so a press and release fed
// between two frames show as a press in one frame and a release in the next. "Down" and
// "up" read true only in the frame of the change. Sensor readings (tilt, gyroscope) apply
// at once. Main thread only.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/InputBindings.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace tolvan {

class Gyroscope {
public:
    bool enabled = false;  // a switched-off sensor reports no rotation

    Quat attitude() const { return enabled ? attitude_ : Quat(1, 0, 0, 0); }
    Vec3 rotationRate() const { return enabled ? rotationRate_ : Vec3(0, 0, 0); }  // radians per second

private:
    friend class InputState;
    Quat attitude_{1, 0, 0, 0};
    Vec3 rotationRate_{0, 0, 0};
};

class InputState {
public:
    InputState();

    // ---- Configuration
    const std::vector<AxisBinding>& bindings() const { return bindings_; }
    void SetBindings(std::vector<AxisBinding> bindings);
    void AddBinding(AxisBinding binding);
    bool HasAxis(std::string_view name) const { return byName_.find(name) != byName_.end(); }
    bool simulateMouseWithTouches = true;  // the first finger also drives mouse button 0

    // ---- Reading
    bool GetKey(KeyCode key);
    bool GetKeyDown(KeyCode key);
    bool GetKeyUp(KeyCode key);
    bool anyKey();
    bool anyKeyDown();
    // Keyboard entries ramp by sensitivity and gravity; mouse and gamepad entries are
    // raw. An unknown name logs one error and reads 0.
    float GetAxis(std::string_view name);
    float GetAxisRaw(std::string_view name);
    bool GetButton(std::string_view name);
    bool GetButtonDown(std::string_view name);
    bool GetButtonUp(std::string_view name);
    float GamepadAxisValue(GamepadAxis axis);
    Vec3 mousePosition();
    Vec2 mouseDelta();  // pixels moved since the last frame
    Vec2 mouseScrollDelta();
    int touchCount();
    Touch GetTouch(int index);  // a default touch, with a log line, when out of range
    const std::vector<Touch>& touches();
    Vec3 acceleration() const { return acceleration_; }  // in g; lying flat reads (0, 0, -1)
    Gyroscope& gyro() { return gyro_; }
    int vibrationCount() const { return vibrations_; }

    // ---- Feeding
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouseButton(int button) { PressKey(MouseButtonKey(button)); }
    void ReleaseMouseButton(int button) { ReleaseKey(MouseButtonKey(button)); }
    void SetMousePosition(Vec2 position);  // the motion counts towards "Mouse X" and "Mouse Y"
    void MoveMouse(Vec2 delta);
    void ScrollMouse(float delta);
    void SetGamepadAxis(GamepadAxis axis, float value);
    // Sets the gamepad axis that the named entry reads; false, with a log line, when the
    // name has no gamepad entry.
    bool SetAxis(std::string_view name, float value);
    void BeginTouch(int fingerId, Vec2 position);
    void MoveTouch(int fingerId, Vec2 position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);
    void SetAcceleration(Vec3 g) { acceleration_ = g; }
    void SetGyroAttitude(Quat attitude) { gyro_.attitude_ = attitude; }
    void SetGyroRotationRate(Vec3 radiansPerSecond) { gyro_.rotationRate_ = radiansPerSecond; }
    void Vibrate() { ++vibrations_; }

    // Advances the state's own clock by one frame; used only while no world exists.
    void BeginFrame(float deltaSeconds);
    // No input at all and the default bindings. A world whose clock starts over (a new
    // world) also clears the input, but keeps the bindings.
    void Reset();

private:
    struct KeyState {
        bool held = false;
        int downFrame = -1;
        int upFrame = -1;
        std::vector<bool> queued;  // states still to be seen, one per frame
        bool latest = false;       // held once the queue is through
    };
    struct LiveTouch {
        Touch seen;
        bool visible = false;
        Vec2 position{0, 0};
        Vec2 pendingDelta{0, 0};
        bool beganPending = true;
        bool endPending = false;
        bool cancelled = false;
        bool lifted = false;  // no more moves: the end is fed
    };

    void Sync();
    bool HasWaitingChanges() const;
    void Advance(int frame, float dt);
    void ClearInput();
    void RebuildIndex();
    const std::vector<int>* Entries(std::string_view name);
    float EntryValue(int index, bool raw);
    bool KeyHeld(KeyCode key) const;
    bool KeyDownNow(KeyCode key) const;
    bool KeyUpNow(KeyCode key) const;
    void QueueKey(KeyCode key, bool pressed);
    LiveTouch* FindLiveTouch(int fingerId);
    void LiftTouch(int fingerId, bool cancelled);

    std::vector<AxisBinding> bindings_;
    std::map<std::string, std::vector<int>, std::less<>> byName_;
    std::vector<float> axisValues_;  // smoothed value of each key entry
    std::set<std::string, std::less<>> reportedNames_;

    KeyState keys_[kKeyCodeCount];
    int anyDownFrame_ = -1;
    float pad_[kGamepadAxisCount] = {};
    float pendingPad_[kGamepadAxisCount] = {};
    Vec2 mousePosition_{0, 0}, pendingMousePosition_{0, 0};
    Vec2 mouseDelta_{0, 0}, pendingMouseDelta_{0, 0};
    float scroll_ = 0, pendingScroll_ = 0;
    std::vector<LiveTouch> liveTouches_;
    std::vector<Touch> touches_;
    int primaryFinger_ = -1;  // the finger that drives the mouse, -1 for none

    Vec3 acceleration_{0, 0, -1};
    Gyroscope gyro_;
    int vibrations_ = 0;

    bool anchored_ = false;
    int frame_ = 0;
    double seconds_ = 0;
    int manualFrame_ = 0;
    double manualSeconds_ = 0;
};

}  // namespace tolvan
