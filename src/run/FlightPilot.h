#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/input/InputTypes.h"
#include "run/PilotBall.h"
#include "run/StyleCourse.h"

namespace eng {
class World;
}
class PlayerController;

/// The auto-player's hands in the sky world: holds the jet control's key while the course ahead
/// needs thrust and the dive control's while it needs a drop, as a person holds them. It finds the
/// controls by the styles they are bound to and plans on the same model of the ball as the content
/// check proves the pieces with: the action held for blocks of a few steps, fuel and landings
/// counted, every deadly box kept at a margin.
class FlightPilot {
public:
    enum class Action : uint8_t { None, Jet, Dive };

    /// The sky ball as the model steps it.
    struct Ball : PilotBall {
        float fall = 36.1f;            ///< world gravity and the ball's own pull
        float flySpeed = 500;          ///< jet-pack thrust limit per second
        float flyAcceleration = 80;    ///< jet-pack thrust growth per second
        float fuelBurn = 10;           ///< fuel per second of thrust
        float maxFuel = 100;
    };
    struct State {
        float x = 0, y = 0, vy = 0, fuel = 100;
        bool onGround = false;
    };

    /// One physics step with `a` held; false when the ball dies (out of the band, into a side).
    static bool step(const StyleCourse& course, const Ball& ball, State& s, Action a);
    /// The action to hold now for a way through the next `horizonSteps` steps that keeps `margin`
    /// clear of every deadly box, changing the action at most every `holdSteps` steps; false when
    /// there is none.
    bool plan(const StyleCourse& course, const Ball& ball, const State& now, int horizonSteps, int holdSteps,
              float margin, Action& first);

    /// Whether the scene is flown: it has a control that holds the jet pack.
    bool flies(eng::World& world);
    /// Looks at the course and holds or lets go of the controls' keys. Counts presses in `presses`.
    void steer(eng::World& world, PlayerController& ball, int& presses);
    /// At the start of each of the auto-player's frames: lets the keys go when the last frame
    /// did not steer (the run ended, paused, or left the world).
    void beginFrame(eng::World& world);

    /// Seconds of travel the plan looks ahead.
    float horizon = 4.0f;
    /// Extra room around deadly boxes, world units (the content check proves pieces with more).
    float margin = 0.1f;
    int holdSteps = 3;

private:
    void hold(eng::World& world, Action a);
    bool go(const StyleCourse& course, const Ball& ball, const State& s, int k, int horizonSteps, int holdSteps,
            float r, float endX, Action* first);

    eng::Key jetKey_ = eng::Key::Unknown, diveKey_ = eng::Key::Unknown;
    Action held_ = Action::None;
    bool steered_ = false;
    uint64_t scannedRevision_ = ~uint64_t{0};
    StyleCourse course_;
    std::unordered_set<uint64_t> failed_;
};
