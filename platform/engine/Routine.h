#pragma once
// Resumable routines as C++20 coroutines. A routine runs at once until its first wait,
// then the world resumes it when the wait is over; it stops with its component.
//
//   Routine Countdown() {
//       co_await Wait(1.0f);        // scaled seconds: frozen at time scale 0
//       co_await WaitRealtime(0.5f);
//       co_await NextFrame();
//       co_await Fade();            // another routine, run to its end as part of this one
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace tolvan {

// A load that finishes over several frames (asynchronous scene loads).
struct AsyncOperation {
    float progress = 0.0f;  // stops at 0.9 until activation is allowed, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;
};

namespace detail {
struct RoutineTask;

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until, Async };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;  // for Scaled and Realtime: turned into a deadline by the scheduler
    std::function<bool()> until;
    std::shared_ptr<AsyncOperation> operation;
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;  // an empty routine: nothing to run
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle Release() { return std::exchange(handle_, {}); }

    // co_await on a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Records what the awaiting routine waits for; the scheduler resumes it when that is met.
struct WaitAwaiter {
    detail::WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(float seconds) { return {{detail::WaitKind::Scaled, seconds, {}, {}}}; }
inline WaitAwaiter WaitRealtime(float seconds) { return {{detail::WaitKind::Realtime, seconds, {}, {}}}; }
inline WaitAwaiter NextFrame() { return {{detail::WaitKind::NextFrame, 0, {}, {}}}; }
inline WaitAwaiter EndOfFrame() { return {{detail::WaitKind::EndOfFrame, 0, {}, {}}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{detail::WaitKind::Until, 0, std::move(condition), {}}};
}
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}
inline WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation) {
    return {{detail::WaitKind::Async, 0, {}, std::move(operation)}};
}

// Identifies a started routine, to stop it later.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace tolvan
