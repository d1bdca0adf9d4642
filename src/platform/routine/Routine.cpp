/*
 * Passes control between nested routines and records in their shared task what it waits for.
 * Awaiting a routine starts it in the caller's task, and its end resumes the caller; the other
 * awaits suspend and leave the kind of wait and due time in the task.
 */
#include "platform/routine/Routine.h"

#include "platform/routine/RoutineScheduler.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // A nested routine ended: its caller goes on in the same task.
        if (p.task)
            p.task->current = p.continuation;
        return p.continuation;
    }
    if (p.task)
        p.task->finished = true;
    // The outermost routine has no caller to resume, so control returns to whoever resumed the
    // coroutine.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> caller) noexcept {
    promise_type& child = handle_.promise();
    child.task = caller.promise().task;
    child.continuation = caller;
    if (child.task)
        child.task->current = handle_;
    // Returning the handle runs the child at once, without nesting another resume on the stack.
    return handle_;
}

namespace {
void setWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double due) {
    RoutineTask* t = h.promise().task;
    if (!t)
        return;
    t->current = h;
    t->wait = kind;
    t->due = due;
    t->waitFrame = t->scheduler->frame();
}
} // namespace

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineTask* t = h.promise().task;
    // The due time is absolute: a 2 second wait begun at game time 10 is due at 12.
    setWait(h, WaitKind::GameSeconds, t ? t->scheduler->gameTime() + seconds : 0);
}

void WaitForRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineTask* t = h.promise().task;
    setWait(h, WaitKind::RealSeconds, t ? t->scheduler->realTime() + seconds : 0);
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    setWait(h, WaitKind::Frame, 0);
}

void NextPhysicsStep::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    setWait(h, WaitKind::PhysicsStep, 0);
}

bool WaitForRoutine::await_ready() const noexcept { return !id; }

bool WaitForRoutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineTask* t = h.promise().task;
    // Returning false resumes the caller at once, so waiting for a routine that has already ended
    // does not suspend.
    if (!t || !t->scheduler->isRunning(id))
        return false;
    setWait(h, WaitKind::Task, 0);
    t->awaited = id;
    return true;
}

} // namespace eng
