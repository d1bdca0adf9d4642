#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

namespace eng {

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks_)
        if (t->root)
            t->root.destroy();
}

RoutineId RoutineScheduler::start(uint64_t owner, Routine routine) {
    if (!routine.valid())
        return {};
    auto task = std::make_unique<RoutineTask>();
    task->scheduler = this;
    task->id = RoutineId{nextId_++};
    task->owner = owner;
    task->root = routine.release();
    task->root.promise().task = task.get();
    task->current = task->root;
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    RoutineId id = t.id;
    ++depth_;
    resume(t);
    --depth_;
    bool over = t.finished || t.stopped;
    collect();
    return over ? RoutineId{} : id;
}

void RoutineScheduler::resume(RoutineTask& t) {
    t.wait = WaitKind::None;
    ++t.running;
    t.current.resume();
    --t.running;
    if (t.finished)
        finishTask(t);
}

void RoutineScheduler::finishTask(RoutineTask& t) {
    t.finished = true;
    // Routines waiting on this one go on at their next resumption point.
    for (auto& o : tasks_)
        if (o->wait == WaitKind::Task && o->awaited == t.id) {
            o->wait = WaitKind::Frame;
            o->waitFrame = 0;
        }
}

void RoutineScheduler::stop(RoutineId id) {
    if (RoutineTask* t = find(id)) {
        t->stopped = true;
        finishTask(*t);
    }
}

void RoutineScheduler::stopOwner(uint64_t owner) {
    for (auto& t : tasks_)
        if (t->owner == owner && !t->stopped && !t->finished) {
            t->stopped = true;
            finishTask(*t);
        }
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    RoutineTask* t = find(id);
    return t && !t->finished && !t->stopped;
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                             [](const auto& t) { return !t->finished && !t->stopped; }));
}

RoutineTask* RoutineScheduler::find(RoutineId id) const {
    if (!id)
        return nullptr;
    for (auto& t : tasks_)
        if (t->id == id)
            return t.get();
    return nullptr;
}

void RoutineScheduler::resumeFrame() {
    // Index loop: routines may start others while they run; those wait for a later frame.
    ++depth_;
    size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.stopped || t.running)
            continue;
        bool due = false;
        switch (t.wait) {
        case WaitKind::Frame:
            due = t.waitFrame < frame_;
            break;
        case WaitKind::GameSeconds:
            due = t.waitFrame < frame_ && gameTime_ >= t.due;
            break;
        case WaitKind::RealSeconds:
            due = t.waitFrame < frame_ && realTime_ >= t.due;
            break;
        default:
            break;
        }
        if (due)
            resume(t);
    }
    --depth_;
    collect();
}

void RoutineScheduler::resumePhysicsStep() {
    ++depth_;
    size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (!t.finished && !t.stopped && !t.running && t.wait == WaitKind::PhysicsStep)
            resume(t);
    }
    --depth_;
    collect();
}

void RoutineScheduler::collect() {
    // Erasing while a resume loop walks the list would shift its indices.
    if (depth_ > 0)
        return;
    auto dead = [](const std::unique_ptr<RoutineTask>& t) { return (t->finished || t->stopped) && !t->running; };
    for (auto& t : tasks_)
        if (dead(t) && t->root) {
            t->root.destroy();
            t->root = {};
        }
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), dead), tasks_.end());
}

} // namespace eng
