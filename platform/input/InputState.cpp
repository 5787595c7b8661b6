/*
 * Turns fed device events into input that reads the same throughout a frame. Key, mouse, gamepad
 * and touch feeds wait as pending values or queues until Sync sees that the clock has moved and
 * runs Advance, which brings them into view. Readers and feeders call Sync first, so a change fed
 * in one frame shows in a later one. Names lead through byName_ to entries of bindings_, whose
 * ramped key values sit at the same index in axisValues_.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/World.h"

namespace tolvan {

namespace {
int Index(KeyCode key) { return static_cast<int>(key); }
// None is never valid, so an unused binding slot reads as not held, and keys_ is never indexed out
// of bounds.
bool Valid(KeyCode key) { return key != KeyCode::None && Index(key) > 0 && Index(key) < kKeyCodeCount; }
}  // namespace

InputState::InputState() { SetBindings(DefaultAxisBindings()); }

// ---------------------------------------------------------------- configuration

void InputState::SetBindings(std::vector<AxisBinding> bindings) {
    bindings_ = std::move(bindings);
    RebuildIndex();
}

void InputState::AddBinding(AxisBinding binding) {
    bindings_.push_back(std::move(binding));
    RebuildIndex();
}

// Must run after every change to bindings_: byName_ holds positions in it and axisValues_ runs
// parallel to it. Every ramp restarts at 0, and a name still missing is logged once more.
void InputState::RebuildIndex() {
    byName_.clear();
    for (int i = 0; i < static_cast<int>(bindings_.size()); ++i) byName_[bindings_[i].name].push_back(i);
    axisValues_.assign(bindings_.size(), 0.0f);
    reportedNames_.clear();
}

// Gives the positions of all entries sharing the name, or null for an unknown one. The pointer
// holds until the next RebuildIndex.
const std::vector<int>* InputState::Entries(std::string_view name) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return &it->second;
    if (reportedNames_.insert(std::string(name)).second)
        Log::Errorf("Input axis \"{}\" is not set up", name);
    return nullptr;
}

// ---------------------------------------------------------------- clock

void InputState::BeginFrame(float deltaSeconds) {
    ++manualFrame_;
    // A negative step counts as 0, since time running back would make Sync clear the input.
    manualSeconds_ += std::max(0.0f, deltaSeconds);
}

// Catches up with the clock: the current world's if there is one, else the one BeginFrame moves.
// Further calls in the same frame return at once.
void InputState::Sync() {
    int nowFrame = manualFrame_;
    double nowSeconds = manualSeconds_;
    if (World* world = World::CurrentOrNull()) {
        nowFrame = world->frameCount();
        nowSeconds = world->unscaledTime();
    }
    if (anchored_ && nowFrame == frame_) return;
    // The first call only takes the clock's position; a lower frame or time than before means the
    // clock started over.
    if (!anchored_ || nowFrame < frame_ || nowSeconds < seconds_) {
        if (anchored_) ClearInput();  // a new world: nothing is held in it yet
        anchored_ = true;
        frame_ = nowFrame;
        seconds_ = nowSeconds;
        return;
    }
    const int frames = nowFrame - frame_;
    const float perFrame = static_cast<float>((nowSeconds - seconds_) / frames);
    // From frame 10 to 13 in 0.06 s with one press queued, frame 11 takes the press with 0.02 s;
    // then nothing waits, so a single step stamped 13 covers the other 0.04 s.
    for (int f = frame_ + 1; f <= nowFrame; ++f) {
        if (!HasWaitingChanges() && f < nowFrame) {
            // Nothing changes in the frames nobody looked at: one step covers them all.
            Advance(nowFrame, perFrame * static_cast<float>(nowFrame - f + 1));
            break;
        }
        Advance(f, perFrame);
    }
    frame_ = nowFrame;
    seconds_ = nowSeconds;
}

// Gamepad values are left out: they are levels that the next Advance copies anyway, and no key
// ramp depends on them.
bool InputState::HasWaitingChanges() const {
    return std::any_of(std::begin(keys_), std::end(keys_), [](const KeyState& k) { return !k.queued.empty(); }) ||
           std::any_of(liveTouches_.begin(), liveTouches_.end(),
                       [](const LiveTouch& t) { return t.beganPending || t.endPending || t.pendingDelta != Vec2(0, 0); }) ||
           pendingMouseDelta_ != Vec2(0, 0) || pendingScroll_ != 0;
}

// Brings one step of pending input into view. Keys go first, since the ramps at the end read the
// held states set here.
void InputState::Advance(int frame, float dt) {
    for (KeyState& k : keys_) {
        if (k.queued.empty()) continue;
        bool next = k.queued.front();
        k.queued.erase(k.queued.begin());
        if (next == k.held) continue;
        k.held = next;
        (next ? k.downFrame : k.upFrame) = frame;
        if (next) anyDownFrame_ = frame;
    }
    std::copy(std::begin(pendingPad_), std::end(pendingPad_), std::begin(pad_));
    mousePosition_ = pendingMousePosition_;
    mouseDelta_ = pendingMouseDelta_;
    pendingMouseDelta_ = {0, 0};
    scroll_ = pendingScroll_;
    pendingScroll_ = 0;

    // An ended touch stays readable for one step and goes at the start of the next. The visible
    // test keeps a touch that has not been shown yet, whatever phase it starts with.
    std::erase_if(liveTouches_, [](const LiveTouch& t) {
        return t.visible && (t.seen.phase == TouchPhase::Ended || t.seen.phase == TouchPhase::Canceled);
    });
    touches_.clear();
    for (LiveTouch& t : liveTouches_) {
        t.seen.deltaTime = dt;
        t.seen.position = t.position;
        t.seen.deltaPosition = {0, 0};
        // Began comes before a waiting end, so a tap fed between two frames shows Began in one
        // step and its end in the next.
        if (t.beganPending) {
            t.seen.phase = TouchPhase::Began;  // moves before the first frame only place it
            t.beganPending = false;
            t.visible = true;
        } else if (t.endPending) {
            t.seen.phase = t.cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.seen.deltaPosition = t.pendingDelta;
            t.endPending = false;
        } else if (t.pendingDelta != Vec2(0, 0)) {
            t.seen.phase = TouchPhase::Moved;
            t.seen.deltaPosition = t.pendingDelta;
        } else {
            t.seen.phase = TouchPhase::Stationary;
        }
        t.pendingDelta = {0, 0};
        touches_.push_back(t.seen);
    }

    for (size_t i = 0; i < bindings_.size(); ++i) {
        const AxisBinding& b = bindings_[i];
        if (b.source != AxisSource::Keys) continue;
        float target = 0;
        if (KeyHeld(b.positiveButton) || KeyHeld(b.altPositiveButton)) target += 1;
        if (KeyHeld(b.negativeButton) || KeyHeld(b.altNegativeButton)) target -= 1;
        float& value = axisValues_[i];
        if (target != 0) {
            // With sensitivity 2 and a step of 0.1 s, a value of 0.5 pushed the other way becomes
            // 0 and then -0.2; without snap it would be 0.3.
            if (b.snap && value * target < 0) value = 0;
            value = MoveTowards(value, target, b.sensitivity * dt);
        } else {
            value = MoveTowards(value, 0, b.gravity * dt);
        }
    }
}

// Wipes visible and pending input alike, but keeps the bindings and simulateMouseWithTouches.
// Frame stamps go back to -1 because a restarted clock can reach the old numbers again, and a
// stale stamp would then read as a new press. The gyroscope is switched off too.
void InputState::ClearInput() {
    for (KeyState& k : keys_) k = KeyState{};
    anyDownFrame_ = -1;
    std::fill(std::begin(pad_), std::end(pad_), 0.0f);
    std::fill(std::begin(pendingPad_), std::end(pendingPad_), 0.0f);
    mousePosition_ = pendingMousePosition_ = mouseDelta_ = pendingMouseDelta_ = {0, 0};
    scroll_ = pendingScroll_ = 0;
    liveTouches_.clear();
    touches_.clear();
    primaryFinger_ = -1;
    std::fill(axisValues_.begin(), axisValues_.end(), 0.0f);
    acceleration_ = {0, 0, -1};
    gyro_ = Gyroscope{};
    vibrations_ = 0;
}

void InputState::Reset() {
    ClearInput();
    simulateMouseWithTouches = true;
    SetBindings(DefaultAxisBindings());
    anchored_ = false;
    manualFrame_ = 0;
    manualSeconds_ = 0;
}

// ---------------------------------------------------------------- reading

bool InputState::KeyHeld(KeyCode key) const { return Valid(key) && keys_[Index(key)].held; }
bool InputState::KeyDownNow(KeyCode key) const { return Valid(key) && keys_[Index(key)].downFrame == frame_; }
bool InputState::KeyUpNow(KeyCode key) const { return Valid(key) && keys_[Index(key)].upFrame == frame_; }

bool InputState::GetKey(KeyCode key) {
    Sync();
    return KeyHeld(key);
}

bool InputState::GetKeyDown(KeyCode key) {
    Sync();
    return KeyDownNow(key);
}

bool InputState::GetKeyUp(KeyCode key) {
    Sync();
    return KeyUpNow(key);
}

bool InputState::anyKey() {
    Sync();
    return std::any_of(std::begin(keys_), std::end(keys_), [](const KeyState& k) { return k.held; });
}

bool InputState::anyKeyDown() {
    Sync();
    return anyDownFrame_ == frame_;
}

float InputState::GamepadAxisValue(GamepadAxis axis) {
    Sync();
    // Triggers has no slot in pad_, so it must be handled before the lookup: right 0.25 and left
    // 0.75 read -0.5.
    if (axis == GamepadAxis::Triggers)
        return pad_[static_cast<int>(GamepadAxis::RightTrigger)] - pad_[static_cast<int>(GamepadAxis::LeftTrigger)];
    return pad_[static_cast<int>(axis)];
}

float InputState::EntryValue(int index, bool raw) {
    const AxisBinding& b = bindings_[index];
    float v = 0;
    switch (b.source) {
        case AxisSource::Keys:
            if (raw) {
                if (KeyHeld(b.positiveButton) || KeyHeld(b.altPositiveButton)) v += 1;
                if (KeyHeld(b.negativeButton) || KeyHeld(b.altNegativeButton)) v -= 1;
            } else {
                v = axisValues_[index];
            }
            break;
        case AxisSource::Mouse:
            v = (b.mouseAxis == MouseAxis::X ? mouseDelta_.x : b.mouseAxis == MouseAxis::Y ? mouseDelta_.y : scroll_) *
                b.sensitivity;
            break;
        case AxisSource::Gamepad:
            v = GamepadAxisValue(b.gamepadAxis);
            // The dead zone tests the unscaled value and does not stretch the rest: with dead 0.19
            // and sensitivity 1, 0.18 reads 0 and 0.25 reads 0.25.
            v = std::fabs(v) < b.dead ? 0 : Clamp(v * b.sensitivity, -1, 1);
            break;
    }
    return b.invert ? -v : v;
}

float InputState::GetAxis(std::string_view name) {
    Sync();
    const std::vector<int>* entries = Entries(name);
    if (!entries) return 0;
    float best = 0;
    for (int i : *entries) {
        float v = EntryValue(i, false);
        // A key ramp at 0.4 and a stick at -0.7 give -0.7; on a tie the earlier entry stays.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

float InputState::GetAxisRaw(std::string_view name) {
    Sync();
    const std::vector<int>* entries = Entries(name);
    if (!entries) return 0;
    float best = 0;
    for (int i : *entries) {
        float v = EntryValue(i, true);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

bool InputState::GetButton(std::string_view name) {
    Sync();
    const std::vector<int>* entries = Entries(name);
    if (!entries) return false;
    return std::any_of(entries->begin(), entries->end(), [&](int i) {
        // Only the positive keys count, so "Horizontal" in the default bindings is a button for
        // its right side alone.
        return KeyHeld(bindings_[i].positiveButton) || KeyHeld(bindings_[i].altPositiveButton);
    });
}

bool InputState::GetButtonDown(std::string_view name) {
    Sync();
    const std::vector<int>* entries = Entries(name);
    if (!entries) return false;
    return std::any_of(entries->begin(), entries->end(), [&](int i) {
        return KeyDownNow(bindings_[i].positiveButton) || KeyDownNow(bindings_[i].altPositiveButton);
    });
}

bool InputState::GetButtonUp(std::string_view name) {
    Sync();
    const std::vector<int>* entries = Entries(name);
    if (!entries) return false;
    return std::any_of(entries->begin(), entries->end(), [&](int i) {
        return KeyUpNow(bindings_[i].positiveButton) || KeyUpNow(bindings_[i].altPositiveButton);
    });
}

Vec3 InputState::mousePosition() {
    Sync();
    return {mousePosition_.x, mousePosition_.y, 0};
}

Vec2 InputState::mouseDelta() {
    Sync();
    return mouseDelta_;
}

Vec2 InputState::mouseScrollDelta() {
    Sync();
    return {0, scroll_};
}

int InputState::touchCount() {
    Sync();
    return static_cast<int>(touches_.size());
}

Touch InputState::GetTouch(int index) {
    Sync();
    if (index < 0 || index >= static_cast<int>(touches_.size())) {
        Log::Errorf("Touch index {} is out of range ({} touches)", index, touches_.size());
        return Touch{};
    }
    return touches_[index];
}

// The list is rebuilt at each step, so what the reference shows changes once the frame moves on
// and indexes can shift; follow a finger by its fingerId.
const std::vector<Touch>& InputState::touches() {
    Sync();
    return touches_;
}

// ---------------------------------------------------------------- feeding

void InputState::QueueKey(KeyCode key, bool pressed) {
    if (!Valid(key)) return;
    Sync();
    KeyState& k = keys_[Index(key)];
    // Compares with the last fed state, not with held: after a press in this frame held is still
    // false, so the release would be dropped and the key would stay down.
    if (k.latest == pressed) return;  // no auto-repeat: holding a held key changes nothing
    k.latest = pressed;
    k.queued.push_back(pressed);
}

void InputState::PressKey(KeyCode key) { QueueKey(key, true); }
void InputState::ReleaseKey(KeyCode key) { QueueKey(key, false); }

void InputState::SetMousePosition(Vec2 position) {
    Sync();
    // Measured from the last fed position, so several moves in a frame add up: x going from 10 to
    // 15 to 12 gives 2.
    pendingMouseDelta_ += position - pendingMousePosition_;
    pendingMousePosition_ = position;
}

void InputState::MoveMouse(Vec2 delta) {
    Sync();
    pendingMouseDelta_ += delta;
    pendingMousePosition_ += delta;
}

void InputState::ScrollMouse(float delta) {
    Sync();
    pendingScroll_ += delta;
}

void InputState::SetGamepadAxis(GamepadAxis axis, float value) {
    Sync();
    if (axis == GamepadAxis::Triggers) {
        // Splits the joint axis so that reading it back gives the same value: -0.4 sets right to 0
        // and left to 0.4.
        pendingPad_[static_cast<int>(GamepadAxis::RightTrigger)] = std::max(0.0f, value);
        pendingPad_[static_cast<int>(GamepadAxis::LeftTrigger)] = std::max(0.0f, -value);
        return;
    }
    pendingPad_[static_cast<int>(axis)] = value;
}

bool InputState::SetAxis(std::string_view name, float value) {
    auto it = byName_.find(name);
    if (it != byName_.end())
        for (int i : it->second) {
            const AxisBinding& b = bindings_[i];
            if (b.source != AxisSource::Gamepad) continue;
            // Negated here because EntryValue negates an inverted entry again on reading.
            SetGamepadAxis(b.gamepadAxis, b.invert ? -value : value);
            return true;
        }
    Log::Errorf("Input axis \"{}\" has no gamepad axis to set", name);
    return false;
}

// Skips lifted touches, so a finger may come down again before its previous end has been shown.
// The pointer is good only until liveTouches_ changes, hence the callers' Sync beforehand.
InputState::LiveTouch* InputState::FindLiveTouch(int fingerId) {
    for (LiveTouch& t : liveTouches_)
        if (t.seen.fingerId == fingerId && !t.lifted) return &t;
    return nullptr;
}

void InputState::BeginTouch(int fingerId, Vec2 position) {
    Sync();
    if (FindLiveTouch(fingerId)) {
        Log::Warningf("Touch {} began while it is still down; ignored", fingerId);
        return;
    }
    // Must be worked out before the new touch is added, which would count itself. A finger landing
    // while another is down never takes over the mouse.
    bool first = std::none_of(liveTouches_.begin(), liveTouches_.end(), [](const LiveTouch& t) { return !t.lifted; });
    LiveTouch t;
    t.seen.fingerId = fingerId;
    t.position = position;
    liveTouches_.push_back(t);
    if (simulateMouseWithTouches && first) {
        primaryFinger_ = fingerId;
        SetMousePosition(position);
        PressMouseButton(0);
    }
}

void InputState::MoveTouch(int fingerId, Vec2 position) {
    Sync();
    LiveTouch* t = FindLiveTouch(fingerId);
    if (!t) {
        Log::Warningf("Touch {} moved but is not down; ignored", fingerId);
        return;
    }
    t->pendingDelta += position - t->position;
    t->position = position;
    if (fingerId == primaryFinger_) SetMousePosition(position);
}

void InputState::LiftTouch(int fingerId, bool cancelled) {
    Sync();
    LiveTouch* t = FindLiveTouch(fingerId);
    if (!t) {
        Log::Warningf("Touch {} ended but is not down; ignored", fingerId);
        return;
    }
    t->lifted = true;
    t->endPending = true;
    t->cancelled = cancelled;
    // Does not ask simulateMouseWithTouches, so switching it off during a touch still releases the
    // button.
    if (fingerId == primaryFinger_) {
        primaryFinger_ = -1;
        ReleaseMouseButton(0);
    }
}

void InputState::EndTouch(int fingerId) { LiftTouch(fingerId, false); }
void InputState::CancelTouch(int fingerId) { LiftTouch(fingerId, true); }

}  // namespace tolvan
