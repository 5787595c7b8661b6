/*
 * Moves control between nested routines by returning the next handle to run, keeping task->leaf on
 * the innermost one for the scheduler to resume.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/RoutineTask.h"

namespace tolvan {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.task) p.task->leaf = p.parent;
        return p.parent;
    }
    // A routine without a parent gives control back to whoever resumed it; its frame stays until
    // the owning Routine destroys it.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.task = parent.promise().task;
    child.parent = parent;
    if (child.task) child.task->leaf = handle_;
    return handle_;
}

void Routine::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto* task = h.promise().task;
    if (!task) return;
    task->wait = std::move(request);
    task->leaf = h;
}

}  // namespace tolvan
