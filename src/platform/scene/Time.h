#pragma once

#include <cstdint>

namespace eng {

/// The world's clocks. All in seconds; game time is scaled and stands still at time scale 0.
class Time {
public:
    /// Scaled frame delta; inside a physics step, the step.
    float deltaTime() const { return static_cast<float>(inPhysicsStep_ ? fixedDelta_ : delta_); }
    float unscaledDeltaTime() const {
        return static_cast<float>(inPhysicsStep_ ? fixedDelta_ : unscaledDelta_);
    }
    /// The frame's real elapsed seconds as given to World::frame (outside the physics steps too).
    double frameElapsedAsDouble() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return static_cast<float>(fixedDelta_); }
    /// Game clock: scaled seconds since the world started.
    float time() const { return static_cast<float>(gameTime_); }
    double timeAsDouble() const { return gameTime_; }
    /// Unscaled seconds since the world started.
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    double realTimeAsDouble() const { return realTime_; }
    uint64_t frameCount() const { return frame_; }
    float timeScale() const { return static_cast<float>(timeScale_); }
    /// Negative values are ignored; the change applies from the next frame.
    void setTimeScale(float s) {
        if (s >= 0)
            timeScale_ = s;
    }
    float maximumDeltaTime() const { return static_cast<float>(maxDelta_); }
    /// Scaled time owed to the physics steps after this frame's (under one step unless capped):
    /// with the next frame's delta it tells how many steps that frame runs.
    double stepAccumulator() const { return accumulator_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class World;
    double delta_ = 0, unscaledDelta_ = 0;
    double fixedDelta_ = 0.02;
    double maxDelta_ = 1.0 / 3.0;
    double gameTime_ = 0, realTime_ = 0;
    double timeScale_ = 1;
    double accumulator_ = 0;
    uint64_t frame_ = 0;
    bool inPhysicsStep_ = false;
};

} // namespace eng
