/*
 * Plays by single taps: `steer` copies the live ball and the course ahead into a model, searches
 * for a sequence of presses that survives the horizon, and sends the key for the first one if it
 * is due now. `step` is the model, `go` the search and `plan` its entry; `tolerant_` is passed to
 * the search through the object. `flips` has to fill the key table first, because the search
 * considers only presses that have a key. `beginFrame` runs ahead of `steer` in each frame, to
 * release the last tap and notice frames without steering.
 */
#include "run/FlipPilot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "run/ChargedJump.h"
#include "run/PlayerController.h"
#include "run/StyleControl.h"

namespace {

constexpr float kSlack = StyleCourse::kSurfaceSlack;

} // namespace

bool FlipPilot::step(const StyleCourse& course, const Ball& ball, State& s, Press p) {
    const float dt = ball.step;
    // The first charge goes before the second, and callers must check that one is left.
    auto spend = [&s] {
        if (s.canJump)
            s.canJump = false;
        else
            s.doubleJump = false;
    };
    switch (p) {
    case Press::Invert:
        s.inverted = !s.inverted;
        break;
    case Press::Blink:
        // The jump in `x` comes before the floor, roof and side lookups, so these see only the
        // place of arrival and not what was passed over.
        s.x += ball.reach;
        break;
    case Press::Lift:
        if (s.canJump || s.doubleJump) {
            s.y += ball.reach;
            spend();
            s.on = 0;
        }
        break;
    case Press::Slam:
        // Replaces the vertical speed and costs no charge. On a floor the resting case below
        // cancels it at once; on a roof it breaks contact.
        s.vy = -ball.slam;
        break;
    case Press::Hop:
        if (s.canJump || s.doubleJump) {
            // The direction comes from the net pull, so under inverted gravity the hop pushes down
            // from the roof. An acceleration of 200 and a height of 1.5 give a speed of about
            // 24.5.
            const float a = ball.accel(s.inverted);
            const float v = std::sqrt(2 * ball.hopHeight * std::fabs(a));
            s.vy = a < 0 ? v : -v;
            spend();
            s.on = 0;
        }
        break;
    case Press::None:
        break;
    }
    s.x += ball.speed * dt;
    s.vy += ball.accel(s.inverted) * dt;
    const StyleCourse::Span* floor = course.floorAt(s.x);
    const StyleCourse::Span* roof = course.roofAt(s.x);
    // Taken after the press has acted, so a lift that ends above a platform can land on it in this
    // same step.
    const float before = s.y;
    // Contact lasts only while the speed points into the surface. Inverting gravity on a floor
    // makes the speed positive when gravity exceeds the ball's own pull, and the ball leaves in
    // that same step.
    if (s.on == 1 && s.vy <= 0 && floor) {
        s.y = floor->level + ball.radius;
        s.vy = 0;
    } else if (s.on == 2 && s.vy >= 0 && roof) {
        s.y = roof->level - ball.radius;
        s.vy = 0;
    } else {
        s.on = 0;
        s.y += s.vy * dt;
        if (floor && s.vy <= 0 && s.y <= floor->level + ball.radius && before >= floor->level + ball.radius - kSlack) {
            s.y = floor->level + ball.radius;
            s.vy = 0;
            s.on = 1;
            // Both charges come back on a landing, on floor or roof alike; resting contact does
            // not restore them.
            s.canJump = s.doubleJump = true;
        } else if (roof && s.vy >= 0 && s.y >= roof->level - ball.radius &&
                   before <= roof->level - ball.radius + kSlack) {
            s.y = roof->level - ball.radius;
            s.vy = 0;
            s.on = 2;
            s.canJump = s.doubleJump = true;
        }
    }
    if (s.y < ball.lowest || s.y > ball.highest)
        return false;
    return !course.hitsSide(s.x, s.y, ball.radius, kSlack);
}

bool FlipPilot::go(const StyleCourse& course, const Ball& ball, const State& s, int k, int wait, int horizonSteps,
                   float r, Press* first) {
    if (k * every >= horizonSteps)
        return true;
    // Each part has its own bits: choice number, height in tenths, speed in whole units, remaining
    // wait, contact and three flags. The wait gets four bits, so `rest` has to stay below 16 for
    // waits to remain distinct.
    const uint64_t key = (static_cast<uint64_t>(k) << 44) ^
                         (static_cast<uint64_t>(static_cast<uint16_t>(std::lround(s.y * 10))) << 28) ^
                         (static_cast<uint64_t>(static_cast<uint16_t>(std::lround(s.vy))) << 12) ^
                         (static_cast<uint64_t>(wait & 0xF) << 6) ^ (static_cast<uint64_t>(s.on) << 3) ^
                         (s.inverted ? 4u : 0u) ^ (s.canJump ? 2u : 0u) ^ (s.doubleJump ? 1u : 0u);
    if (failed_.count(key))
        return false;
    // The first choice that survives wins, so waiting is preferred to any press. None must stay
    // first, because it is the only entry tried during a pause.
    static constexpr Press kOrder[] = {Press::None, Press::Invert, Press::Blink, Press::Hop, Press::Lift, Press::Slam};
    const int choices = wait == 0 ? 6 : 1;
    for (int c = 0; c < choices; ++c) {
        const Press p = kOrder[c];
        if (p != Press::None && keyOf(p) == eng::Key::Unknown)
            continue;
        State t = s;
        bool alive = true;
        // The press acts on the block's first step alone; the remaining steps coast.
        for (int i = 0; i < every && alive; ++i)
            alive = step(course, ball, t, i == 0 ? p : Press::None) && !course.deadly(t.x, t.y, r);
        // With `rest` at 2, a press at choice 5 leaves only waiting at 6 and 7, and choice 8 is
        // free again.
        const int next = p != Press::None ? rest : std::max(0, wait - 1);
        if (!alive || !go(course, ball, t, k + 1, next, horizonSteps, r, nullptr))
            continue;
        if (tolerant_ && p != Press::None) {
            // The same press a step late must still get through: a press at the last moment
            // leaves nothing for a hand (or a frame) that is a step slow.
            State late = s;
            // The late press falls on the second step, so `every` must be at least 2 for it to
            // happen at all. `alive` is still true here, since a failed first try has already
            // moved on.
            for (int i = 0; i < every && alive; ++i)
                alive = step(course, ball, late, i == 1 ? p : Press::None) && !course.deadly(late.x, late.y, r);
            if (!alive || !go(course, ball, late, k + 1, next, horizonSteps, r, nullptr))
                continue;
        }
        {
            if (first)
                *first = p;
            return true;
        }
    }
    failed_.insert(key);
    return false;
}

bool FlipPilot::plan(const StyleCourse& course, const Ball& ball, const State& now, int horizonSteps, float room,
                     Press& first) {
    // Dead ends depend on the margin, the height band and `tolerant_`, which change between calls,
    // so none may be carried over.
    failed_.clear();
    return go(course, ball, now, 0, 0, horizonSteps, ball.radius + room, &first);
}

eng::Key FlipPilot::keyOf(Press p) const { return keys_[static_cast<int>(p)]; }

bool FlipPilot::flips(eng::World& world) {
    if (scannedRevision_ != world.componentRevision()) {
        scannedRevision_ = world.componentRevision();
        // Cleared before each new scan, so a control that has gone leaves no stale key behind.
        std::fill(std::begin(keys_), std::end(keys_), eng::Key::Unknown);
        for (StyleControl* c : world.objectsOfType<StyleControl>()) {
            if (c->boundKeys().empty())
                continue;
            for (const eng::OperationCall& call : c->onPress) {
                const std::string_view op = call.operation;
                Press p = Press::None;
                // "Jump" alone does not identify the hop, so the call's target must also be a
                // `ChargedJump`.
                if (op == "ProcessInputInvertGravity")
                    p = Press::Invert;
                else if (op == "TeleportForward")
                    p = Press::Blink;
                else if (op == "TeleportUpward")
                    p = Press::Lift;
                else if (op == "ProcessVoidLand")
                    p = Press::Slam;
                else if (op == "Jump" && dynamic_cast<ChargedJump*>(call.target.get()))
                    p = Press::Hop;
                if (p != Press::None)
                    keys_[static_cast<int>(p)] = c->boundKeys().front();
            }
        }
    }
    return keyOf(Press::Invert) != eng::Key::Unknown;
}

void FlipPilot::beginFrame(eng::World& world) {
    // A press is a tap: the key goes up the frame after it went down.
    if (down_ != eng::Key::Unknown) {
        world.system<eng::InputSystem>().input().push(eng::InputEvent::keyUp(down_));
        down_ = eng::Key::Unknown;
    }
    // After a frame without steering the pause is dropped, so the next `steer` looks at once.
    if (!steered_)
        settle_ = 0;
    steered_ = false;
}

void FlipPilot::steer(eng::World& world, PlayerController& player, int& presses) {
    steered_ = true;
    if (settle_ > 0) {
        --settle_;
        return;
    }
    Ball ball;
    State now;
    if (!ball.read(world, player, now.x, now.y, now.vy))
        return;
    const eng::Vec3 g = world.system<eng::Physics>().gravity();
    // Only the size is kept here; the direction goes into `now.inverted`, and `accel` joins the
    // two again.
    ball.gravity = std::fabs(g.y);
    ball.reach = player.JUMP_SPEED * ball.step;
    ball.slam = 2 * player.JUMP_SPEED;
    for (ChargedJump* hop : world.objectsOfType<ChargedJump>())
        ball.hopHeight = hop->height;
    course_.read(world, now.x - 3, now.x + ball.speed * horizon + 6, 2.5f);
    now.inverted = g.y > 0;
    now.canJump = player.canJump;
    now.doubleJump = player.doubleJump;
    // Contact is recognised only on the side gravity points to: a floor when upright, a roof when
    // inverted. Near misses are snapped to exact rest so that the model starts with the contact it
    // would otherwise have to regain.
    if (const StyleCourse::Span* f = course_.floorAt(now.x);
        f && !now.inverted && std::fabs(now.y - ball.radius - f->level) < kSlack && std::fabs(now.vy) < 1.0f) {
        now.on = 1;
        now.y = f->level + ball.radius;
        now.vy = 0;
    } else if (const StyleCourse::Span* r = course_.roofAt(now.x);
               r && now.inverted && std::fabs(now.y + ball.radius - r->level) < kSlack && std::fabs(now.vy) < 1.0f) {
        now.on = 2;
        now.y = r->level - ball.radius;
        now.vy = 0;
    }
    Press press = Press::None;
    const int horizonSteps = static_cast<int>(horizon / ball.step);
    // Room to spare first, above all at the edges of the height band, and presses that would
    // still work a step late: a plan that waits to the last step leaves nothing for a press that
    // comes a step slow. Less room only where the course leaves no more.
    struct Tier {
        float room;
        bool tolerant;
    };
    bool found = false;
    // With the default settings the tiers keep 0.2 from deadly boxes and 0.8 from the band's
    // edges, then 0.1 and 0.4, then nothing. The first two differ only in asking for late presses
    // to work.
    for (const Tier tier : {Tier{1.0f, true}, Tier{1.0f, false}, Tier{0.5f, false}, Tier{0.0f, false}}) {
        // Each tier narrows a fresh copy; narrowing `ball` itself would add up from tier to tier.
        Ball b = ball;
        b.lowest += bandRoom * tier.room;
        b.highest -= bandRoom * tier.room;
        tolerant_ = tier.tolerant;
        if ((found = plan(course_, b, now, horizonSteps, 2 * margin * tier.room, press)))
            break;
    }
    // Reset because `plan` can also be called directly, and would otherwise inherit the last
    // tier's setting.
    tolerant_ = false;
    if (!found)
        press = Press::None;
    if (press == Press::None)
        return;
    // The search skips presses without a key, so this one is bound.
    const eng::Key k = keyOf(press);
    world.system<eng::InputSystem>().input().push(eng::InputEvent::keyDown(k));
    down_ = k;
    ++presses;
    // The press is taken at the next physics step; look again once it has acted.
    settle_ = 2;
}
