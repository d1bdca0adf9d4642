#pragma once

#include <cstdint>
#include <unordered_set>

#include "platform/input/InputTypes.h"
#include "run/PilotBall.h"
#include "run/StyleCourse.h"

namespace eng {
class World;
}
class PlayerController;

/// The auto-player's hands in the flip world: presses the controls that invert gravity, teleport
/// forward and up, hop and slam, as a person would, one press at a time with a pause between. It
/// finds the controls by what they are bound to and plans on the model the content check proves
/// the flip world's pieces with.
class FlipPilot {
public:
    enum class Press : uint8_t { None, Invert, Blink, Hop, Lift, Slam };

    struct Ball : PilotBall {
        float gravity = 200;     ///< world gravity's size
        float reach = 3;         ///< a teleport, JUMP_SPEED × step
        float slam = 300;        ///< the slam's downward speed
        float hopHeight = 1.5f;
        float accel(bool inverted) const { return (inverted ? gravity : -gravity) - pull; }
    };
    struct State {
        float x = 0, y = 0, vy = 0;
        bool inverted = false, canJump = true, doubleJump = true;
        uint8_t on = 0; ///< 0 in the air, 1 on a floor, 2 on a roof
    };

    /// One physics step with `p` pressed at its start; false when the ball dies.
    static bool step(const StyleCourse& course, const Ball& ball, State& s, Press p);
    /// The press to make now (None to wait) for a way through the next `horizonSteps` steps, or
    /// false when there is none.
    bool plan(const StyleCourse& course, const Ball& ball, const State& now, int horizonSteps, float margin,
              Press& first);

    bool flips(eng::World& world);
    void steer(eng::World& world, PlayerController& ball, int& presses);
    void beginFrame(eng::World& world);

    float horizon = 2.5f;
    float margin = 0.1f;
    /// Room kept inside the height band, world units.
    float bandRoom = 0.8f;
    /// Steps between choices, and choices of nothing after each press.
    int every = 2, rest = 2;

private:
    bool go(const StyleCourse& course, const Ball& ball, const State& s, int k, int wait, int horizonSteps, float r,
            Press* first);
    eng::Key keyOf(Press p) const;

    eng::Key keys_[6] = {};
    bool tolerant_ = false; ///< the plan being made asks each press to work a step late too
    eng::Key down_ = eng::Key::Unknown;
    int settle_ = 0;
    bool steered_ = false;
    uint64_t scannedRevision_ = ~uint64_t{0};
    StyleCourse course_;
    std::unordered_set<uint64_t> failed_;
};
