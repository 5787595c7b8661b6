#pragma once
// An asynchronous backend request with exactly one outcome: succeeded, cancelled or
// faulted. Outcomes are set, and continuations run, on the main thread only, when the
// client's queue is pumped, in the order the requests finished.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tolvan::backend {

// Work posted from the client's threads, run by Pump on the main thread.
class MainQueue {
public:
    void Post(std::function<void()> fn) {
        std::unique_lock lock(m_);
        if (closed_) {
            lock.unlock();
            return;  // dropped here, outside the lock: what it holds may post again
        }
        items_.push_back(std::move(fn));
    }
    // Runs what is queued now; returns how many ran.
    size_t Pump() {
        std::deque<std::function<void()>> items;
        {
            std::lock_guard lock(m_);
            items.swap(items_);
        }
        for (auto& fn : items) fn();
        return items.size();
    }
    // Drops what waits without running it: answers that arrive after their client has shut
    // down go nowhere, and a waiting answer that holds this queue would otherwise keep it alive.
    void Clear() {
        for (int pass = 0; pass < 8; ++pass) {
            std::deque<std::function<void()>> items;
            {
                std::lock_guard lock(m_);
                items.swap(items_);
            }
            if (items.empty()) return;
        }
    }

    // Clears and takes nothing more: once its client has shut down, work posted later (a
    // request's refusal, a continuation) would hold references round to the client for good.
    void Close() {
        {
            std::lock_guard lock(m_);
            closed_ = true;
        }
        Clear();
    }
    bool closed() {
        std::lock_guard lock(m_);
        return closed_;
    }

private:
    std::mutex m_;
    std::deque<std::function<void()>> items_;
    bool closed_ = false;
};

enum class TaskStatus { Running, Succeeded, Cancelled, Faulted };

struct TaskError {
    std::string Code;     // e.g. "wrong-password"
    std::string Message;  // the words shown to a player
    std::string Inner;    // what lay beneath, when anything did
    // Type, message and inner error, as an error prints itself.
    std::string FullText() const {
        std::string s = "BackendException: " + Message + " (" + Code + ")";
        if (!Inner.empty()) s += " ---> " + Inner;
        return s;
    }
};

class TaskCore {
public:
    explicit TaskCore(std::shared_ptr<MainQueue> queue) : queue_(std::move(queue)) {}
    TaskStatus Status() const { return status_; }
    bool IsCompleted() const { return status_ != TaskStatus::Running; }
    bool IsCanceled() const { return status_ == TaskStatus::Cancelled; }
    bool IsFaulted() const { return status_ == TaskStatus::Faulted; }
    bool IsCompletedSuccessfully() const { return status_ == TaskStatus::Succeeded; }
    const TaskError& Error() const { return error_; }

    // Main thread. A request still running ends cancelled; its answer is dropped.
    void Cancel() { Finish(TaskStatus::Cancelled, {"cancelled", "The request was cancelled.", ""}); }

    // Main thread: sets the outcome once and runs the continuations.
    bool Finish(TaskStatus status, TaskError error = {}) {
        if (status_ != TaskStatus::Running) return false;
        status_ = status;
        error_ = std::move(error);
        auto continuations = std::move(continuations_);
        continuations_.clear();
        for (auto& c : continuations) c();
        return true;
    }
    void Then(std::function<void()> fn) {
        // A closed queue runs nothing again, and a kept continuation holds its own task: dropped.
        if (queue_->closed()) return;
        if (IsCompleted()) queue_->Post(std::move(fn));
        else continuations_.push_back(std::move(fn));
    }
    const std::shared_ptr<MainQueue>& queue() const { return queue_; }

private:
    std::shared_ptr<MainQueue> queue_;
    TaskStatus status_ = TaskStatus::Running;
    TaskError error_;
    std::vector<std::function<void()>> continuations_;
};

template <typename T>
struct TaskState : TaskCore {
    using TaskCore::TaskCore;
    T result{};
};
template <>
struct TaskState<void> : TaskCore {
    using TaskCore::TaskCore;
};

template <typename T>
class Task {
public:
    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> s) : s_(std::move(s)) {}
    static Task Make(std::shared_ptr<MainQueue> q) { return Task(std::make_shared<TaskState<T>>(std::move(q))); }

    bool Valid() const { return s_ != nullptr; }
    TaskStatus Status() const { return s_->Status(); }
    bool IsCompleted() const { return s_->IsCompleted(); }
    bool IsCanceled() const { return s_->IsCanceled(); }
    bool IsFaulted() const { return s_->IsFaulted(); }
    bool IsCompletedSuccessfully() const { return s_->IsCompletedSuccessfully(); }
    const TaskError& Error() const { return s_->Error(); }
    template <typename U = T>
    const std::enable_if_t<!std::is_void_v<U>, U>& Result() const {
        return s_->result;
    }
    void Cancel() { s_->Cancel(); }

    // Runs on the main thread once the task has an outcome (at the next pump if it has one already).
    void ContinueWithOnMainThread(std::function<void(Task<T>)> fn) const {
        Task self = *this;
        s_->Then([self, fn = std::move(fn)] { fn(self); });
    }

    // Main thread: outcomes.
    template <typename U = T>
    std::enable_if_t<!std::is_void_v<U>, bool> Succeed(U value) {
        if (s_->IsCompleted()) return false;
        s_->result = std::move(value);
        return s_->Finish(TaskStatus::Succeeded);
    }
    template <typename U = T>
    std::enable_if_t<std::is_void_v<U>, bool> Succeed() {
        return s_->Finish(TaskStatus::Succeeded);
    }
    bool Fault(TaskError e) { return s_->Finish(TaskStatus::Faulted, std::move(e)); }

    std::shared_ptr<TaskCore> core() const { return s_; }

private:
    std::shared_ptr<TaskState<T>> s_;
};

// Ends once every task has an outcome, whatever it is.
inline Task<void> WhenAll(const std::vector<std::shared_ptr<TaskCore>>& tasks, std::shared_ptr<MainQueue> queue) {
    auto all = Task<void>::Make(queue);
    auto left = std::make_shared<size_t>(tasks.size());
    if (tasks.empty()) {
        queue->Post([all]() mutable { all.Succeed(); });
        return all;
    }
    for (auto& t : tasks)
        t->Then([all, left]() mutable {
            if (--*left == 0) all.Succeed();
        });
    return all;
}

}  // namespace tolvan::backend
