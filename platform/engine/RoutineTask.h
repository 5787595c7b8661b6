#pragma once
// The scheduler's record of one started routine (internal to the engine).
#include <coroutine>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace tolvan::detail {

struct RoutineTask {
    uint64_t id = 0;
    Routine root;
    std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
    WaitRequest wait;
    double deadline = 0;
    int readyFrame = 0;
    AnchorPtr owner;               // null for routines the world runs itself
    bool stopped = false;
    bool running = false;
};

}  // namespace tolvan::detail
