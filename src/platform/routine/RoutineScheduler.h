#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine/Routine.h"

namespace eng {

/// One started routine and where it waits. Internal to the scheduler and the awaitables.
struct RoutineTask {
    RoutineScheduler* scheduler = nullptr;
    RoutineId id;
    uint64_t owner = 0;
    Routine::Handle root;
    std::coroutine_handle<> current; // innermost suspended frame
    WaitKind wait = WaitKind::None;
    double due = 0;
    uint64_t waitFrame = 0; // frame in which the wait began
    RoutineId awaited;
    bool finished = false;
    bool stopped = false;
    int running = 0;
};

/// Owns running routines, keyed by an owner key, and resumes them from the frame's slots.
/// Main thread only.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Starts a routine for the owner: its first step runs now. Returns 0 if it finished at once.
    RoutineId start(uint64_t owner, Routine routine);
    /// Stopping destroys the routine's frame (its locals) before returning, unless the routine
    /// is the one running: then its frame goes as soon as it next suspends.
    void stop(RoutineId id);
    void stopOwner(uint64_t owner);
    /// Stops every routine (World shutdown, while the owners still exist).
    void stopAll();
    /// Whether a frame of this owner's routines still exists (it must not once the owner goes).
    bool holdsFrameOf(uint64_t owner) const;
    bool isRunning(RoutineId id) const;
    size_t count() const;

    /// The clocks the awaitables read; set by the frame loop before resuming.
    void setClock(double gameTime, double realTime, uint64_t frame) {
        gameTime_ = gameTime;
        realTime_ = realTime;
        frame_ = frame;
    }
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    uint64_t frame() const { return frame_; }

    /// Resumes frame waits, game-time waits and real-time waits that are due.
    void resumeFrame();
    /// Resumes routines waiting for the physics step that just ended.
    void resumePhysicsStep();

private:
    friend struct Routine::promise_type::FinalAwaiter;
    void resume(RoutineTask& t);
    void finishTask(RoutineTask& t);
    void release(RoutineTask& t);
    void collect();
    RoutineTask* find(RoutineId id) const;

    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> spareTasks_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    double gameTime_ = 0, realTime_ = 0;
    uint64_t frame_ = 0;
};

} // namespace eng
