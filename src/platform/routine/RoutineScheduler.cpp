#include "platform/routine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/core/Assert.h"

namespace eng {

RoutineScheduler::~RoutineScheduler() { stopAll(); }

RoutineId RoutineScheduler::start(uint64_t owner, Routine routine) {
    if (!routine.valid())
        return {};
    std::unique_ptr<RoutineTask> task;
    if (spareTasks_.empty()) {
        task = std::make_unique<RoutineTask>();
    } else {
        task = std::move(spareTasks_.back());
        spareTasks_.pop_back();
        *task = RoutineTask{};
    }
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
    release(t);
}

void RoutineScheduler::release(RoutineTask& t) {
    // The frame goes as soon as the routine is over and off the stack, not at the next pass: its
    // locals may refer to the owner, whose memory may go before then.
    if (!t.root || t.running > 0 || !(t.finished || t.stopped))
        return;
    Routine::Handle frame = std::exchange(t.root, {});
    t.current = {};
    // A local's destructor may start or stop routines: the list must not be compacted under us.
    ++depth_;
    frame.destroy();
    --depth_;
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
    RoutineTask* t = find(id);
    if (!t || t->stopped || t->finished)
        return;
    t->stopped = true;
    finishTask(*t);
    release(*t);
    collect();
}

void RoutineScheduler::stopOwner(uint64_t owner) {
    // Index loop, and no compaction until the end: destroying a frame may start routines.
    ++depth_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.owner == owner && !t.stopped && !t.finished) {
            t.stopped = true;
            finishTask(t);
            release(t);
        }
    }
    --depth_;
    collect();
}

void RoutineScheduler::stopAll() {
    ++depth_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (!t.stopped && !t.finished) {
            t.stopped = true;
            finishTask(t);
        }
        release(t);
    }
    --depth_;
    collect();
}

bool RoutineScheduler::holdsFrameOf(uint64_t owner) const {
    for (auto& t : tasks_)
        if (t->owner == owner && t->root)
            return true;
    return false;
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
    ENG_ASSERT(depth_ >= 0, "routine pass depth below zero");
    if (depth_ > 0)
        return;
    // Frames of ended routines went when they ended (release); only their records are left.
    auto dead = [](const std::unique_ptr<RoutineTask>& t) { return (t->finished || t->stopped) && !t->running; };
    for (auto& t : tasks_)
        ENG_ASSERT(!dead(t) || !t->root, "an ended routine kept its frame");
    // Ended records are kept for the next routines: one started per moving object each time it
    // moves must not cost an allocation.
    size_t kept = 0;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (dead(tasks_[i]))
            spareTasks_.push_back(std::move(tasks_[i]));
        else
            tasks_[kept++] = std::move(tasks_[i]); // i >= kept: a self-move at worst, which keeps it
    }
    tasks_.resize(kept);
}

} // namespace eng
