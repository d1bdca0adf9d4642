#include "run/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include "platform/input/InputSystem.h"
#include "hazards/SpikeHorizontal.h"
#include "hazards/SpikeVertical.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "progress/ControlBindings.h"
#include "progress/StoredKeys.h"
#include "run/DestroyableBlock.h"
#include "run/GameSceneManager.h"
#include "run/MenuUSS.h"
#include "run/PlayerController.h"
#include "run/RunTuning.h"
#include "run/SceneLink.h"
#include "run/SpikeController.h"

namespace {

// The key the player's bindings jump with now: a rebound jump still jumps.
// Read in place: a press costs no copy of the bindings.
eng::Key jumpKey(eng::World& w) {
    ControlBindings::ensureDefined(w);
    const eng::ActionBinding* jump =
        w.system<eng::InputSystem>().input().actions().find(ControlBindings::name(ControlBindings::Action::Jump));
    return jump && !jump->keys.empty() ? jump->keys.front() : eng::Key::Space;
}

} // namespace

namespace {

// A sphere resting on a box sinks into it by the contact margin; less than this below the
// surface still counts as on top of it.
constexpr float kSurfaceSlack = 0.08f;

bool onScreen(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

bool overlapsBox(float x, float y, float r, const AutoPlayer::Box& b) {
    float cx = std::clamp(x, b.x0, b.x1), cy = std::clamp(y, b.y0, b.y1);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
}

bool hitsSolid(float x, float y, float r, const AutoPlayer::Solid& s) {
    eng::Vec3 d = s.inverse * (eng::Vec3{x, y, 0} - s.centre);
    eng::Vec3 c{std::clamp(d.x, -s.half.x, s.half.x), std::clamp(d.y, -s.half.y, s.half.y),
                std::clamp(d.z, -s.half.z, s.half.z)};
    eng::Vec3 e = d - c;
    return e.x * e.x + e.y * e.y + e.z * e.z < r * r;
}

} // namespace

namespace {

// Which pads have fired, without a heap allocation for the usual few.
class PadMarks {
public:
    explicit PadMarks(size_t n, uint64_t first64 = 0) : bits_(first64) {
        if (n > 64)
            more_.assign(n - 64, 0);
    }
    bool get(size_t i) const { return i < 64 ? (bits_ >> i) & 1 : more_[i - 64] != 0; }
    void set(size_t i) {
        if (i < 64)
            bits_ |= uint64_t{1} << i;
        else
            more_[i - 64] = 1;
    }
    uint64_t first64() const { return bits_; }

private:
    uint64_t bits_ = 0;
    std::vector<char> more_;
};

// Pads already under the ball have fired their jump.
PadMarks padsUnder(const AutoPlayer::Model& m, const AutoPlayer::Ball& b) {
    PadMarks marks(m.pads.size());
    for (size_t i = 0; i < m.pads.size(); ++i)
        if (overlapsBox(b.x, b.y, m.radius, m.pads[i]))
            marks.set(i);
    return marks;
}

// What a step tests, in the order of Scratch::reachFrom.
enum Reach : size_t { Under, Spikes, Sides, Pads, kReachKinds };

// Sorts the course by step for `steps` steps from `x` (see Scratch::reach). A piece is listed at a
// step when the ball's x there is within the x range the step's own test could hit it in, widened
// a little for rounding: the lists only skip tests that cannot succeed.
void indexReach(const AutoPlayer::Model& m, float x, int steps, AutoPlayer::Scratch& s) {
    const float dt = m.step;
    const size_t n = static_cast<size_t>(std::max(0, steps)) + 1;
    s.xs.resize(n);
    s.xs[0] = x;
    for (size_t g = 1; g < n; ++g) {
        x += m.speed * dt; // exactly as simulate() moves the ball
        s.xs[g] = x;
    }
    const bool ordered = std::is_sorted(s.xs.begin(), s.xs.end());
    // Calls `add(step, kind, index)` for each piece at each step it is within reach.
    auto each = [&](auto add) {
        auto range = [&](Reach kind, size_t index, float lo, float hi) {
            const float slack = 0.01f + 1e-5f * std::max(std::fabs(lo), std::fabs(hi));
            lo -= slack;
            hi += slack;
            if (!ordered) {
                for (size_t g = 0; g < n; ++g)
                    add(g, kind, index);
                return;
            }
            auto first = std::lower_bound(s.xs.begin(), s.xs.end(), lo);
            auto last = std::upper_bound(first, s.xs.end(), hi);
            for (auto it = first; it < last; ++it)
                add(static_cast<size_t>(it - s.xs.begin()), kind, index);
        };
        const float r = m.radius + m.margin;
        for (size_t i = 0; i < m.ground.size(); ++i)
            range(Under, i, m.ground[i].x0, m.ground[i].x1);
        for (size_t i = 0; i < m.spikes.size(); ++i)
            range(Spikes, i, m.spikes[i].xMin - r, m.spikes[i].xMax + r);
        for (size_t i = 0; i < m.ground.size(); ++i)
            range(Sides, i, m.ground[i].x0 - r, std::min(m.ground[i].x1 + r, m.ground[i].x0 + m.radius));
        for (size_t i = 0; i < m.pads.size(); ++i)
            range(Pads, i, m.pads[i].x0 - m.radius, m.pads[i].x1 + m.radius);
    };
    // Counted, then filled in place: each step's lists keep the model's order.
    std::vector<uint32_t>& from = s.reachFrom;
    from.assign(n * kReachKinds + 1, 0);
    each([&](size_t g, Reach kind, size_t) { ++from[g * kReachKinds + kind + 1]; });
    for (size_t i = 1; i < from.size(); ++i)
        from[i] += from[i - 1];
    s.reach.resize(from.back());
    each([&](size_t g, Reach kind, size_t index) { s.reach[from[g * kReachKinds + kind]++] = static_cast<uint32_t>(index); });
    for (size_t i = from.size() - 1; i > 0; --i)
        from[i] = from[i - 1];
    from[0] = 0;
}

// The ball from `b`, which is `first` steps from where the scratch's reach was indexed from (at
// most its length less `maxSteps`), as AutoPlayer::simulate(). With `rolled`, the state after
// each step that does not end the flight is appended to it.
AutoPlayer::Flight fly(const AutoPlayer::Model& m, const AutoPlayer::Scratch& s, int first, AutoPlayer::Ball b,
                       PadMarks& padUsed, int jumpAt, int maxSteps, bool stopOnLanding,
                       std::vector<AutoPlayer::Ball>* path, std::vector<AutoPlayer::Scratch::Rolled>* rolled) {
    const float dt = m.step;
    for (int k = 0; k < maxSteps; ++k) {
        const size_t at = static_cast<size_t>(first + k + 1) * kReachKinds;
        auto near = [&](Reach kind) {
            return std::span<const uint32_t>(s.reach.data() + s.reachFrom[at + kind],
                                             s.reach.data() + s.reachFrom[at + kind + 1]);
        };
        if (k == jumpAt && b.canJump) {
            b.vy = m.takeoff;
            b.canJump = false;
            b.onGround = false;
        }
        float prevBottom = b.y - m.radius;
        b.x += m.speed * dt;
        if (!b.onGround) {
            b.y += b.vy * dt - 0.5f * m.fall * dt * dt;
            b.vy -= m.fall * dt;
        }
        float bottom = b.y - m.radius;
        // Support: a ground box under the centre whose top the bottom of the ball is at.
        const AutoPlayer::Box* under = nullptr;
        for (uint32_t i : near(Under)) {
            const AutoPlayer::Box& g = m.ground[i];
            if (b.x >= g.x0 && b.x <= g.x1 && bottom <= g.y1 + 1e-3f && bottom > g.y1 - kSurfaceSlack &&
                prevBottom >= g.y1 - kSurfaceSlack)
                under = &g;
        }
        bool landed = false;
        if (b.onGround && !under) {
            b.onGround = false;
            b.vy = 0;
        } else if (!b.onGround && under && b.vy <= 0) {
            b.y = under->y1 + m.radius;
            b.vy = 0;
            b.onGround = true;
            b.canJump = true;
            landed = true;
            if (stopOnLanding) {
                if (path)
                    path->push_back(b);
                return {AutoPlayer::Fate::Landed, k + 1, b};
            }
        }
        if (path)
            path->push_back(b);
        if (b.y < m.lowest)
            return {AutoPlayer::Fate::Dead, k + 1, b};
        float r = m.radius + m.margin;
        for (uint32_t i : near(Spikes)) {
            const AutoPlayer::Solid& sp = m.spikes[i];
            if (b.x + r >= sp.xMin && b.x - r <= sp.xMax && b.y + r >= sp.yMin && b.y - r <= sp.yMax &&
                hitsSolid(b.x, b.y, r, sp))
                return {AutoPlayer::Fate::Dead, k + 1, b};
        }
        // Running into the side of a ground box leaves the ball stuck against it.
        for (uint32_t i : near(Sides)) {
            const AutoPlayer::Box& g = m.ground[i];
            if (b.y - m.radius < g.y1 - kSurfaceSlack && overlapsBox(b.x, b.y, m.radius + m.margin, g) &&
                b.x < g.x0 + m.radius)
                return {AutoPlayer::Fate::Dead, k + 1, b};
        }
        for (uint32_t i : near(Pads)) {
            if (padUsed.get(i) || !overlapsBox(b.x, b.y, m.radius, m.pads[i]))
                continue;
            padUsed.set(i);
            if (b.canJump) {
                b.vy = m.takeoff;
                b.onGround = false;
            }
            b.canJump = true;
            if (path)
                path->back() = b;
        }
        if (rolled)
            rolled->push_back({b, padUsed.first64(), landed});
    }
    return {AutoPlayer::Fate::Alive, maxSteps, b};
}

} // namespace

AutoPlayer::Flight AutoPlayer::simulate(const Model& m, Ball b, int jumpAt, int maxSteps, bool stopOnLanding,
                                        std::vector<Ball>* path) {
    Scratch scratch;
    return simulate(m, b, jumpAt, maxSteps, stopOnLanding, path, scratch);
}

AutoPlayer::Flight AutoPlayer::simulate(const Model& m, Ball b, int jumpAt, int maxSteps, bool stopOnLanding,
                                        std::vector<Ball>* path, Scratch& scratch) {
    indexReach(m, b.x, maxSteps, scratch);
    PadMarks padUsed = padsUnder(m, b);
    return fly(m, scratch, 0, b, padUsed, jumpAt, maxSteps, stopOnLanding, path, nullptr);
}

int AutoPlayer::plan(const Model& m, const Ball& start, int horizonSteps, int earliest) {
    Scratch scratch;
    return plan(m, start, horizonSteps, earliest, scratch);
}

int AutoPlayer::plan(const Model& m, const Ball& start, int horizonSteps, int earliest, Scratch& scratch) {
    const int flight = static_cast<int>(2.0f * m.takeoff / m.fall / m.step) + 2;
    // Whether the ball can get through the horizon from a state, choosing its jumps freely. A
    // landing is judged once: the state it leaves is fixed by the step it comes at (the forward
    // speed is constant) and the height it lands at.
    std::vector<Scratch::Landing>& memo = scratch.memo;
    std::vector<char>& marks = scratch.marks;
    std::vector<Scratch::Rolled>& rolled = scratch.rolled;
    memo.clear();
    marks.clear();
    rolled.clear();
    indexReach(m, start.x, horizonSteps, scratch);
    // A takeoff's flight goes on from the roll's state at its step, with the pads the roll has
    // fired by then: that needs the pads in the 64 the roll keeps, and no landing on the roll
    // before the takeoff (a flight stops at its first landing).
    const bool resumeRolls = m.pads.size() <= 64;
    // With `whether`, only -2 or not matters (a landing being judged): the first takeoff that
    // gets anywhere answers it.
    auto survives = [&](auto& self, const Ball& b, int used, int first, bool whether) -> int {
        int left = horizonSteps - used;
        if (left <= 0)
            return -1;
        // The marks of this state's takeoffs sit on the shared stack from `base` on, its roll's
        // states from `rollBase` on; a landing judged in between pushes its own above them and
        // takes them off again.
        const size_t base = marks.size(), rollBase = rolled.size();
        auto done = [&](int result) {
            marks.resize(base);
            rolled.resize(rollBase);
            return result;
        };
        PadMarks rollPads = padsUnder(m, b);
        Flight roll = fly(m, scratch, used, b, rollPads, -1, left, false, nullptr, resumeRolls ? &rolled : nullptr);
        if (roll.fate == Fate::Alive)
            return done(-1);
        if (!b.canJump)
            return done(-2);
        auto mark = [&](int j) { return marks[base + static_cast<size_t>(j)]; };
        // The middle of a window of good takeoffs [i, e] (steps from `from`), when it can still be
        // reached: as far from either edge as timing allows. Steps before `first` count for the
        // middle (the window stays where it is as the ball nears it) but cannot be chosen.
        const int from = std::max(0, roll.steps - flight);
        auto pick = [&](int i, int e) { return from + e >= first ? std::max(first, from + (i + e) / 2) : -1; };
        bool resume = resumeRolls;
        for (int j = 0; j < from && resume; ++j)
            resume = !rolled[rollBase + static_cast<size_t>(j)].landed;
        int windowFrom = -1; // start of the window of clearing takeoffs being marked
        for (int j = from; j < roll.steps; ++j) {
            if (j > from && resume)
                resume = !rolled[rollBase + static_cast<size_t>(j - 1)].landed;
            // 2: the jump carries the ball past where rolling on would end it; 1: it only gets the
            // ball somewhere a later jump can go on from (a hop short of the danger).
            Flight f;
            if (resume && j > 0) {
                const Scratch::Rolled at = rolled[rollBase + static_cast<size_t>(j - 1)];
                PadMarks pads(m.pads.size(), at.pads);
                f = fly(m, scratch, used + j, at.ball, pads, 0, left - j, true, nullptr, nullptr);
                f.steps += j;
            } else {
                PadMarks pads = padsUnder(m, b);
                f = fly(m, scratch, used, b, pads, j, left, true, nullptr, nullptr);
            }
            char ok = f.fate == Fate::Alive ? 2 : 0;
            if (f.fate == Fate::Landed) {
                const int step = used + f.steps, height = static_cast<int>(std::lround(f.end.y * 100));
                auto it = std::find_if(memo.begin(), memo.end(),
                                       [&](const Scratch::Landing& l) { return l.step == step && l.height == height; });
                bool through;
                if (it != memo.end()) {
                    through = it->survives;
                } else {
                    through = self(self, f.end, step, 0, true) != -2;
                    memo.push_back({step, height, through});
                }
                ok = through ? (f.steps > roll.steps ? 2 : 1) : 0;
            }
            if (whether && ok > 0)
                return done(0);
            marks.push_back(ok);
            // The first window of clearing takeoffs that can be reached is the answer: no later
            // takeoff can change it.
            if (ok == 2 && windowFrom < 0)
                windowFrom = j - from;
            if (ok != 2 && windowFrom >= 0) {
                if (int at = pick(windowFrom, j - from - 1); at >= 0)
                    return done(at);
                windowFrom = -1;
            }
        }
        const int n = roll.steps - from;
        for (char level : {char{2}, char{1}})
            for (int i = 0; i < n; ++i) {
                if (mark(i) < level)
                    continue;
                int e = i;
                while (e + 1 < n && mark(e + 1) >= level)
                    ++e;
                if (int at = pick(i, e); at >= 0)
                    return done(at);
                i = e;
            }
        return done(-2);
    };
    return survives(survives, start, 0, std::max(0, earliest), false);
}

namespace {

bool sameBox(const AutoPlayer::Box& a, const AutoPlayer::Box& b) {
    return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1;
}

bool sameSolid(const AutoPlayer::Solid& a, const AutoPlayer::Solid& b) {
    return a.centre == b.centre && a.xMin == b.xMin && a.xMax == b.xMax && a.yMin == b.yMin && a.yMax == b.yMax;
}

// Both lists come from one scan in the same order: `now` is `planned` less what fell behind, plus
// anything new. One walk finds a difference; what starts past `ahead` is passed over on both sides.
template <class T, class Same, class Begin, class End>
bool sameList(const std::vector<T>& planned, const std::vector<T>& now, float behind, float ahead, Same same,
              Begin begin, End end) {
    size_t j = 0;
    auto pastAhead = [&] {
        while (j < now.size() && begin(now[j]) > ahead)
            ++j;
    };
    for (const T& p : planned) {
        if (begin(p) > ahead)
            continue;
        pastAhead();
        if (j < now.size() && same(p, now[j]))
            ++j;
        else if (end(p) >= behind)
            return false; // lost ahead of the ball
    }
    pastAhead();
    return j == now.size(); // anything left over is new
}

} // namespace

bool AutoPlayer::sameCourse(const Model& planned, const Model& now, float behind, float ahead) {
    if (planned.radius != now.radius || planned.fall != now.fall || planned.takeoff != now.takeoff ||
        planned.speed != now.speed || planned.step != now.step || planned.lowest != now.lowest ||
        planned.margin != now.margin)
        return false;
    auto boxBegin = [](const Box& b) { return b.x0; };
    auto boxEnd = [](const Box& b) { return b.x1; };
    return sameList(planned.ground, now.ground, behind, ahead, sameBox, boxBegin, boxEnd) &&
           sameList(planned.pads, now.pads, behind, ahead, sameBox, boxBegin, boxEnd) &&
           sameList(planned.spikes, now.spikes, behind, ahead, sameSolid, [](const Solid& s) { return s.xMin; },
                    [](const Solid& s) { return s.xMax; });
}

AutoPlayer::Run AutoPlayer::currentRun() const {
    if (runs_.empty())
        return {};
    Run r = runs_.back();
    if (inRun_)
        r.coins = storedCoins() - coinsAtStart_;
    return r;
}

int AutoPlayer::storedCoins() const {
    const eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    return store ? store->getInt(StoredKeys::CoinCount, 0) : 0;
}

bool AutoPlayer::leadsIntoTheRun(const eng::OperationCall& call) {
    if (auto* link = dynamic_cast<SceneLink*>(call.target.get()))
        return call.operation == "Load" &&
               (link->sceneName.empty() ? link->buildIndex == kRunBuildIndex : link->sceneName == kRunScene);
    return call.operation == "LoadLevelByName" && call.argument == kRunScene;
}

bool AutoPlayer::press(const std::string& operation) {
    for (eng::Button* b : world().objectsOfType<eng::Button>())
        for (const eng::OperationCall& call : b->onClick)
            if (call.operation == operation && b->isInteractable())
                return b->click();
    return false;
}

bool AutoPlayer::buildModel(PlayerController& ball, Model& m, Ball& b) {
    eng::Rigidbody* rb = ball.rb.get();
    eng::Collider* own = ball.playerCollider.get();
    if (!rb || !own)
        return false;
    eng::World& w = world();
    const double now = w.time().realTimeAsDouble();
    eng::Vec3 p = ball.transform().position();
    float g = w.system<eng::Physics>().gravity().length();
    m.step = w.time().fixedDeltaTime();
    m.radius = own->bounds().extents.y;
    m.fall = g + ball.JUMP_SPEED * m.step * RunTuning::ballExtraPull;
    m.takeoff = std::sqrt(2.0f * ball.jumpHeight * g);
    m.speed = ball.currentSpeed;
    m.margin = margin;
    m.ground.clear();
    m.spikes.clear();
    m.pads.clear();
    const float x0 = p.x - 3, x1 = p.x + m.speed * horizon + 6;
    size_t visited = 0;
    for (eng::BoxCollider* c : w.objectsOfType<eng::BoxCollider>()) {
        if (!c->enabled())
            continue;
        eng::GameObject& o = c->gameObject();
        // The colliders come in the same order frame after frame, but for the few that come or go.
        KeptCollider* kp;
        if (visited < keptOrder_.size() && keptOrder_[visited].first == c->id()) {
            kp = keptOrder_[visited].second;
        } else {
            kp = &kept_[c->id()];
            if (visited < keptOrder_.size())
                keptOrder_[visited] = {c->id(), kp};
            else
                keptOrder_.emplace_back(c->id(), kp);
        }
        ++visited;
        KeptCollider& k = *kp;
        eng::Bounds bb = boundsOf(*c, k);
        eng::Vec3 lo = bb.min(), hi = bb.max();
        if (hi.x < x0 || lo.x > x1)
            continue;
        if (k.components != o.componentRevision()) {
            k.slide = o.getComponent<SpikeHorizontal>();
            k.piston = o.getComponent<SpikeVertical>();
            k.spike = o.getComponent<SpikeController>() != nullptr;
            k.breaks = o.getComponent<DestroyableBlock>() != nullptr;
            k.components = o.componentRevision();
        }
        // A spike sliding across the lane counts wherever it is on its way.
        const SpikeHorizontal* slide = k.slide;
        if (!slide && (lo.z > 0.4f || hi.z < -0.4f))
            continue;
        // A person reacts to what has been in view for a moment, never to what just appeared.
        if (k.seen < 0)
            k.seen = firstSeen_.try_emplace(o.id(), now).first->second; // the same for the object's life
        if (now - k.seen < reactionTime)
            continue;
        Box box{lo.x, hi.x, lo.y, hi.y};
        if (k.spike) {
            eng::Vec3 scale = o.transform().lossyScale();
            eng::Vec3 half = eng::Vec3::scale(c->size(), {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
            eng::Vec3 centre = o.transform().transformPoint(c->center());
            const SpikeVertical* piston = k.piston;
            if (slide || piston) {
                // A moving spike is planned around where it was first seen, over its whole sweep,
                // so the plan stands while it moves.
                const eng::Vec3 seenAt = sweepOrigin_.try_emplace(o.id(), centre).first->second;
                lo.y += seenAt.y - centre.y;
                hi.y += seenAt.y - centre.y;
                centre = seenAt;
                if (slide)
                    centre.z = 0;
            }
            const eng::Rotation inverse = o.transform().rotation().inverse();
            if (!piston) {
                m.spikes.push_back({centre, inverse, half, lo.x, hi.x, lo.y, hi.y});
            } else {
                // Up to its reach above or below where it was seen, in steps well under its size.
                const eng::Rigidbody* body = o.getComponent<eng::Rigidbody>();
                const float reach = piston->reach(body ? body->mass() : 0, m.step) * 1.3f + 0.05f;
                const int n = static_cast<int>(std::ceil(reach / 0.1f));
                for (int i = -n; i <= n; ++i) {
                    const float dy = n ? reach * static_cast<float>(i) / static_cast<float>(n) : 0.0f;
                    m.spikes.push_back({centre + eng::Vec3{0, dy, 0}, inverse, half, lo.x, hi.x, lo.y + dy, hi.y + dy});
                }
            }
        } else if (c->isTrigger()) {
            if (o.name() == "Bound")
                m.pads.push_back(box);
        } else if (!k.breaks && !c->attachedRigidbody()) {
            m.ground.push_back(box);
        }
    }
    keptOrder_.resize(visited);
    if (GameSceneManager* gsm = ball.GSM.get())
        m.lowest = gsm->OutOfBounds_min;
    b.x = p.x;
    b.y = p.y;
    b.vy = rb->velocity().y;
    b.canJump = ball.canJump;
    b.onGround = false;
    for (const Box& gb : m.ground)
        if (p.x >= gb.x0 && p.x <= gb.x1 && std::fabs(p.y - m.radius - gb.y1) < kSurfaceSlack &&
            std::fabs(b.vy) < 1.0f) {
            b.onGround = true;
            b.y = gb.y1 + m.radius;
            b.vy = 0;
        }
    return true;
}

const eng::Bounds& AutoPlayer::boundsOf(const eng::BoxCollider& c, KeptCollider& k) {
    const eng::Transform* t = &c.transform();
    bool same = k.depth >= 0 && k.size == c.size() && k.center == c.center();
    for (int i = 0; same && i < k.depth; ++i, t = t->parent())
        same = t == k.chain[i] && t->changeCount() == k.changes[i];
    if (same && t == nullptr)
        return k.bounds;
    // A transform's change count moves with every change of its own placement and its parent:
    // the same chain with the same counts places the collider where it was.
    k.bounds = c.bounds();
    k.size = c.size();
    k.center = c.center();
    k.depth = -1;
    t = &c.transform();
    for (int i = 0; t && i < KeptCollider::kChain; ++i, t = t->parent()) {
        k.chain[i] = t;
        k.changes[i] = t->changeCount();
        if (!t->parent())
            k.depth = i + 1;
    }
    return k.bounds;
}

void AutoPlayer::tally(Run& r, const GameSceneManager& gsm, bool coins) const {
    r.score = gsm.score;
    if (coins)
        r.coins = storedCoins() - coinsAtStart_;
}

void AutoPlayer::finishRun(RunOutcome outcome, const GameSceneManager& gsm) {
    if (runs_.empty() || runs_.back().outcome != RunOutcome::Running)
        return;
    Run& r = runs_.back();
    r.outcome = outcome;
    tally(r, gsm, true);
    inRun_ = false;
}

void AutoPlayer::update() {
    eng::World& w = world();
    const double now = w.time().realTimeAsDouble();
    eng::Input& input = w.system<eng::InputSystem>().input();
    flight_.beginFrame(w);
    flip_.beginFrame(w);
    if (keyUpIn_ > 0 && --keyUpIn_ == 0)
        input.push(eng::InputEvent::keyUp(jumpKey(w)));
    if (w.activeSceneIndex() != sceneIndex_) {
        sceneIndex_ = w.activeSceneIndex();
        sceneSince_ = now;
        pressAt_ = -1;
        firstSeen_.clear();
        sweepOrigin_.clear();
        kept_.clear();
        keptOrder_.clear();
        plan_.valid = false;
    }
    if (firstSeen_.size() >= seenPruneAt_ || kept_.size() >= seenPruneAt_) {
        // Forget what is gone, so an endless run's memory of the course stays as long as the course.
        std::erase_if(firstSeen_, [&w](const auto& e) { return w.resolve(e.first) == nullptr; });
        std::erase_if(sweepOrigin_, [&w](const auto& e) { return w.resolve(e.first) == nullptr; });
        std::erase_if(kept_, [&w](const auto& e) { return w.resolve(e.first) == nullptr; });
        keptOrder_.clear(); // it points into kept_
        seenPruneAt_ = std::max<size_t>(256, 2 * std::max(firstSeen_.size(), kept_.size()));
    }
    bool played = static_cast<int>(runs_.size()) >= runs && !inRun_;

    eng::GameObject* director = directorObject_.find(w);
    GameSceneManager* gsm = director ? director->getComponent<GameSceneManager>() : nullptr;
    eng::GameObject* ballObject = ballObject_.find(w);
    PlayerController* ball = ballObject ? ballObject->getComponent<PlayerController>() : nullptr;
    if (!gsm || !ball) {
        // A menu: press the control that leads into the run, whatever else the menu offers (the
        // store, the level selection and the other mode are not this player's to play).
        if (played || now - sceneSince_ < startDelay)
            return;
        for (eng::Button* b : w.objectsOfType<eng::Button>())
            for (const eng::OperationCall& call : b->onClick)
                if (leadsIntoTheRun(call) && b->isInteractable()) {
                    b->click();
                    sceneSince_ = now + 1e9; // pressed once; the load resets the clock
                    return;
                }
        return;
    }
    if (inRun_) {
        playRun(*gsm, *ball);
        return;
    }
    if (!runs_.empty() && runs_.back().outcome == RunOutcome::Cleared && director->id() == director_) {
        // The ball rolls on over the finish until the reload; so does the score.
        tally(runs_.back(), *gsm, true);
        // A person keeps the ball alive until the next level loads: a death now would stop the
        // clock the reload waits on.
        if (!gsm->gameOver || w.time().timeScale() > 0)
            steer(*ball, runs_.back());
        return;
    }
    if (played || GameSceneManager::gameStarted || now - sceneSince_ < startDelay)
        return;
    if (press("StartGame")) {
        Run r;
        r.level = gsm->currentLevel;
        runs_.push_back(r);
        director_ = director->id();
        coinsAtStart_ = storedCoins();
        inRun_ = true;
        reviveTries_ = 0;
        pausedSince_ = -1;
        settleFrames_ = 0;
    }
}

void AutoPlayer::playRun(GameSceneManager& gsm, PlayerController& ball) {
    eng::World& w = world();
    const double now = w.time().realTimeAsDouble();
    MenuUSS* menu = gsm.menu.get();
    Run& run = runs_.back();
    // The coins are read from the store when asked for (currentRun) and when the run ends: a
    // store read every frame would cost more than the rest of the tally.
    tally(run, gsm, false);
    const float scale = w.time().timeScale();
    if (gsm.gameOver) {
        pressAt_ = -1; // too late for the press it meant to make
        if (scale > 0) {
            // The level win keeps the game running; a game over stops it.
            finishRun(RunOutcome::Cleared, gsm);
            return;
        }
        if (reviveTries_ > 0) {
            // Revive was pressed and nothing changed: no video to watch.
            finishRun(RunOutcome::GameOver, gsm);
            return;
        }
        if (menu && onScreen(menu->ADButton.get()) && press("ReviveAD")) {
            ++reviveTries_;
            return;
        }
        finishRun(RunOutcome::GameOver, gsm);
        return;
    }
    if (reviveTries_ > 0) {
        ++run.revives;
        reviveTries_ = 0;
    }
    if (menu && menu->GameIsPaused) {
        // Revived behind the pause panel: look at the course a moment, then resume.
        if (pausedSince_ < 0)
            pausedSince_ = now;
        if (now - pausedSince_ >= startDelay && press("UnPause"))
            pausedSince_ = -1;
        return;
    }
    pausedSince_ = -1;
    steer(ball, run);
}

void AutoPlayer::steer(PlayerController& ball, Run& run) {
    eng::World& w = world();
    const float scale = w.time().timeScale();
    eng::Collider* own = ball.playerCollider.get();
    if (scale <= 0 || !own || !own->enabled() || !ball.enabled())
        return;
    if (flight_.flies(w)) {
        flight_.steer(w, ball, run.jumps);
        return;
    }
    if (flip_.flips(w)) {
        flip_.steer(w, ball, run.jumps);
        return;
    }
    if (pressAt_ >= 0) {
        // A press decided on is on its way; nothing else is decided meanwhile.
        if (w.time().realTimeAsDouble() >= pressAt_ - 1e-9)
            pressJump();
        return;
    }
    if (settleFrames_ > 0) {
        --settleFrames_;
        return;
    }
    Ball b;
    if (!buildModel(ball, seen_, b) || !b.canJump || seen_.speed <= 0)
        return;
    // A press now is read at the next frame and taken by the first physics step after it: the
    // jump starts at the very next step, whatever the frame rate. A press next frame starts it
    // after that frame's steps; a jump due before then goes now if now is the nearer of the two.
    const int earliest = 0;
    const double nextFrame = w.options().fixedFrameDelta * static_cast<double>(scale);
    const int nextFrameSteps =
        static_cast<int>(std::floor((w.time().stepAccumulator() + nextFrame) / seen_.step + 1e-6));
    auto due = [nextFrameSteps](int stepsToJump) {
        return stepsToJump <= 0 || (stepsToJump < nextFrameSteps && 2 * stepsToJump <= nextFrameSteps);
    };
    int horizonSteps = static_cast<int>(horizon / seen_.step);
    // The plan holds while the course and the ball go as it foresaw, and while it still looks
    // well ahead: past half its horizon, what lies beyond it is close enough to matter.
    int k = plan_.valid ? stepOnPath(b) : -1;
    bool fresh = k < 0 || plan_.at == -2 || k > horizonSteps / 2 ||
                 !sameCourse(plan_.model, seen_, b.x - 3, plan_.reach);
    // A jump is only ever taken on a fresh look at the course: the takeoff the plan chose must
    // still carry the ball clear of what is seen now, or the course is planned again. (Planning
    // again at every due jump would put it in the middle of what is left of its window, and so,
    // frame after frame, at the window's very end: no room for a late press.)
    if (!fresh && plan_.at >= 0 && due(plan_.at - k) &&
        simulate(seen_, b, 0, horizonSteps, true, nullptr, scratch_).fate == Fate::Dead)
        fresh = true;
    if (fresh) {
        replan(b, horizonSteps, earliest);
        k = 0;
    }
    if (plan_.at >= 0 && due(plan_.at - k)) {
        ++run.jumps;
        plan_.valid = false;
        const double delay = pressDelay ? pressDelay(run.level) : 0;
        // A delay shorter than half a frame is no delay at this frame rate.
        if (delay > 0.5 * w.options().fixedFrameDelta * static_cast<double>(scale))
            pressAt_ = w.time().realTimeAsDouble() + delay;
        else
            pressJump();
    }
}

void AutoPlayer::pressJump() {
    world().system<eng::InputSystem>().input().push(eng::InputEvent::keyDown(jumpKey(world())));
    keyUpIn_ = 1;
    settleFrames_ = 3;
    pressAt_ = -1;
}

void AutoPlayer::replan(const Ball& b, int horizonSteps, int earliest) {
    std::swap(plan_.model, seen_);
    plan_.at = plan(plan_.model, b, horizonSteps, earliest, scratch_);
    plan_.path.clear();
    plan_.path.push_back(b);
    simulate(plan_.model, b, plan_.at >= 0 ? plan_.at : -1, horizonSteps, false, &plan_.path, scratch_);
    // Nothing the plan looked at lies past where its last step could touch.
    plan_.reach = scratch_.xs.back() + plan_.model.radius + plan_.model.margin + 0.5f;
    plan_.valid = true;
    ++plansMade_;
}

int AutoPlayer::stepOnPath(const Ball& b) const {
    const std::vector<Ball>& path = plan_.path;
    const float advance = plan_.model.speed * plan_.model.step;
    if (path.empty() || !(advance > 0))
        return -1;
    const long k = std::lround((b.x - path.front().x) / advance);
    if (k < 0 || k >= static_cast<long>(path.size()))
        return -1;
    const Ball& p = path[static_cast<size_t>(k)];
    // Rolling, the ball's height is read off the ground it is on: the same to the last bit while
    // it goes as foreseen. In the air the physics and the model part a little at each step.
    const bool on = std::fabs(p.x - b.x) <= 0.25f * advance && p.onGround == b.onGround && p.canJump == b.canJump &&
                    std::fabs(p.y - b.y) <= 0.02f && std::fabs(p.vy - b.vy) <= 0.25f;
    return on ? static_cast<int>(k) : -1;
}

void AutoPlayer::reflect(eng::Fields& f) {
    ENG_FIELD(f, reactionTime);
    ENG_FIELD(f, startDelay);
    ENG_FIELD(f, runs);
    ENG_FIELD(f, horizon);
    ENG_FIELD(f, margin);
}
