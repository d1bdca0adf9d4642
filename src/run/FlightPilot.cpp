/*
 * Steers by planning afresh on each `steer` call: the live ball and the course ahead are copied
 * into a simple model, a depth-first search looks for held actions that survive the horizon, and
 * only the first of them is turned into key events. `step` is the model, `go` the search over it,
 * and `hold` the one place that sends keys. `flies` has to find the keys before `steer` can press
 * any, and `beginFrame` belongs ahead of `steer` in each frame.
 */
#include "run/FlightPilot.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "run/PlayerController.h"
#include "run/StyleControl.h"

namespace {

bool binds(const std::vector<eng::OperationCall>& calls, std::string_view op) {
    return std::any_of(calls.begin(), calls.end(), [op](const eng::OperationCall& c) { return c.operation == op; });
}

} // namespace

bool FlightPilot::step(const StyleCourse& course, const Ball& ball, State& s, Action a) {
    const float dt = ball.step;
    // The control's impulse comes in the step's callbacks, before the engine integrates gravity.
    if (a == Action::Jet && s.fuel > 0) {
        // Thrust grows with the climb already made, up to a cap. With the default figures and a
        // step of 0.02, a ball at rest or falling gains 1.6, one rising at 5 gains 6.6, and none
        // gains more than 10.
        s.vy += std::min(std::max(s.vy, 0.0f) + ball.flyAcceleration * dt, ball.flySpeed * dt);
        s.fuel = std::clamp(s.fuel - ball.fuelBurn * dt, 0.0f, ball.maxFuel);
    } else if (a == Action::Dive) {
        s.vy -= ball.flySpeed * dt;
    }
    s.x += ball.speed * dt;
    s.vy -= ball.fall * dt;
    const StyleCourse::Span* under = course.floorAt(s.x);
    // A resting ball follows the floor's level until its net speed is upward or the floor ends.
    // Fuel is not refilled here, only at the moment of landing below.
    if (s.onGround && s.vy <= 0 && under) {
        s.y = under->level + ball.radius;
        s.vy = 0;
    } else {
        const float before = s.y;
        s.onGround = false;
        s.y += s.vy * dt;
        // Landing needs the centre to have started the step at or above resting height, less the
        // slack; a ball coming from underneath is not snapped up onto the surface.
        if (under && s.vy <= 0 && s.y <= under->level + ball.radius &&
            before >= under->level + ball.radius - StyleCourse::kSurfaceSlack) {
            s.y = under->level + ball.radius;
            s.vy = 0;
            s.onGround = true;
            s.fuel = ball.maxFuel; // a landing refuels
        }
    }
    if (s.y < ball.lowest || s.y > ball.highest)
        return false;
    return !course.hitsSide(s.x, s.y, ball.radius, StyleCourse::kSurfaceSlack);
}

bool FlightPilot::go(const StyleCourse& course, const Ball& ball, const State& s, int k, int horizonSteps,
                     int hold, float r, float endX, Action* first) {
    if (k * hold >= horizonSteps || s.x >= endX)
        return true;
    // Packs block number, height in tenths, speed in halves, fuel in fives and ground contact into
    // separate bit ranges. `x` is left out because speed is constant, so `k` already fixes it.
    // States that round alike share one verdict: heights 1.21 and 1.23 both become 12.
    const uint64_t key = (static_cast<uint64_t>(k) << 40) ^
                         (static_cast<uint64_t>(static_cast<uint16_t>(std::lround(s.y * 10))) << 24) ^
                         (static_cast<uint64_t>(static_cast<uint16_t>(std::lround(s.vy * 2))) << 8) ^
                         (static_cast<uint64_t>(std::lround(s.fuel / 5)) << 1) ^ (s.onGround ? 1u : 0u);
    if (failed_.count(key))
        return false;
    // Thrust only where it is needed: the ball lands (and refuels) as often as it can.
    const Action order[3] = {Action::None, Action::Jet, Action::Dive};
    for (Action a : order) {
        State t = s;
        bool alive = true;
        // Deadly boxes are tested after every step, not just at the block's end, so a box crossed
        // in mid-block still counts.
        for (int i = 0; i < hold && alive; ++i)
            alive = step(course, ball, t, a) && !course.deadly(t.x, t.y, r);
        if (alive && go(course, ball, t, k + 1, horizonSteps, hold, r, endX, nullptr)) {
            // Only the outermost call gets a non-null `first`; deeper levels just report whether a
            // way exists.
            if (first)
                *first = a;
            return true;
        }
    }
    // Remembering dead ends keeps the search from growing threefold with each block.
    failed_.insert(key);
    return false;
}

bool FlightPilot::plan(const StyleCourse& course, const Ball& ball, const State& now, int horizonSteps,
                       int steps, float room, Action& first) {
    // Dead ends hold only for one course, ball and margin, so they must not outlive a plan.
    failed_.clear();
    // The huge `endX` leaves the horizon as the only finish, and a block of at least one step
    // guarantees that the search advances.
    return go(course, ball, now, 0, horizonSteps, std::max(1, steps), ball.radius + room, 1e30f, &first);
}

bool FlightPilot::flies(eng::World& world) {
    // The scene is searched for controls again only when its component revision changes.
    if (scannedRevision_ != world.componentRevision()) {
        scannedRevision_ = world.componentRevision();
        jetKey_ = diveKey_ = eng::Key::Unknown;
        for (StyleControl* c : world.objectsOfType<StyleControl>()) {
            if (c->boundKeys().empty())
                continue;
            if (binds(c->onHold, "ProcessInputJetPack"))
                jetKey_ = c->boundKeys().front();
            if (binds(c->onHold, "ProcessInputReverseJetPack"))
                diveKey_ = c->boundKeys().front();
        }
    }
    return jetKey_ != eng::Key::Unknown;
}

void FlightPilot::hold(eng::World& world, Action a) {
    if (a == held_)
        return;
    eng::Input& in = world.system<eng::InputSystem>().input();
    auto keyOf = [this](Action x) { return x == Action::Jet ? jetKey_ : x == Action::Dive ? diveKey_ : eng::Key::Unknown; };
    // The old key goes up before the new one goes down, so jet and dive are not held together. An
    // unchanged action returned earlier, which leaves its key down as one long press.
    if (eng::Key k = keyOf(held_); k != eng::Key::Unknown)
        in.push(eng::InputEvent::keyUp(k));
    if (eng::Key k = keyOf(a); k != eng::Key::Unknown)
        in.push(eng::InputEvent::keyDown(k));
    held_ = keyOf(a) != eng::Key::Unknown ? a : Action::None;
}

void FlightPilot::beginFrame(eng::World& world) {
    if (!steered_)
        hold(world, Action::None);
    steered_ = false;
}

void FlightPilot::steer(eng::World& world, PlayerController& player, int& presses) {
    steered_ = true;
    Ball ball;
    State now;
    if (!ball.read(world, player, now.x, now.y, now.vy))
        return;
    // The floor on mass keeps the divisions below finite.
    const float mass = std::max(player.rb->mass(), 1e-3f);
    ball.fall = world.system<eng::Physics>().gravity().length() + ball.pull;
    ball.flySpeed = player.FLY_SPEED / mass;
    ball.flyAcceleration = player.FLY_ACCELERATION / mass;
    ball.fuelBurn = player.dFuel;
    ball.maxFuel = player.maxFuel;
    course_.read(world, now.x - 3, now.x + ball.speed * horizon + 6, 1e30f);
    now.fuel = player.currentFuel;
    // Small offsets and speeds left by the physics are snapped to exact rest; otherwise the model
    // would start in the air and have to land first.
    if (const StyleCourse::Span* under = course_.floorAt(now.x);
        under && std::fabs(now.y - ball.radius - under->level) < StyleCourse::kSurfaceSlack && std::fabs(now.vy) < 1.0f) {
        now.onGround = true;
        now.y = under->level + ball.radius;
        now.vy = 0;
    }
    Action a = Action::None;
    // A horizon of 4 seconds at a step of 0.02 is about 200 steps, or 67 choices with blocks of 3.
    const int horizonSteps = static_cast<int>(horizon / ball.step);
    // More room where the course allows it; with no way through even without any, a close shave
    // still beats a certain crash.
    const bool found = plan(course_, ball, now, horizonSteps, holdSteps, 2 * margin, a) ||
               plan(course_, ball, now, horizonSteps, holdSteps, margin, a);
    // `a` is written only by a plan that succeeds, so if this one fails too it stays None and the
    // held key is released.
    if (!found)
        plan(course_, ball, now, horizonSteps, holdSteps, 0.0f, a);
    if (a != held_ && a != Action::None)
        ++presses;
    hold(world, a);
}
