// The engine's physics step (a World frame of exactly one 0.02-s step) against Bullet alone
// stepping the same bodies, measured side by side in one run. Usage: physics_step_bench [steps]
//
// Both sides: one static ground box (100 x 1 x 100) and n dynamic unit boxes and 0.5-radius
// spheres of mass 1 in the same places; Bullet's collision dispatcher (the engine's subclass adds
// its pair rules), DBVT broadphase and sequential-impulse solver (10 iterations); one 0.02-s step,
// no sub-steps; bodies never sleep (the static ground does, as Bullet leaves statics and the engine
// its static colliders); angular damping of the engine's default angular drag; the same
// continuous-collision threshold and swept radius the engine gives unit shapes; gravity split
// around Bullet's step as the engine does it (half a kick before, half after, Bullet's own gravity
// off); bounds refreshed for moving objects only (the engine's static colliders keep theirs until
// code moves them), so both sides simulate the same motion and meet the same contacts (the "pairs"
// column).
//
// The engine side is a whole World frame: its frame loop and behaviour callbacks, then the physics
// step with its game work: settings, code moves and queued forces handed to Bullet; every
// collider checked for shape fields, scale, trigger flag and reparents written by code; placements
// written back to transforms; touching pairs with their points diffed into enter, stay and exit
// events for the objects' behaviours (none here take them).
//
// Two peers: "bullet+pairs" steps and then does the contact work a game on bare Bullet needs for
// the same events (touching manifolds to sorted pairs with their points, diffed against the
// previous step into begin, stay and end); "bullet bare" only steps. Neither copies placements
// out. Ratios are engine / peer. Last, one line per body count for collecting scripts:
//   physics step / bullet, N bodies: p50 R, p99 R   (engine / bullet+pairs)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/scene/World.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
// The engine's touching test: Bullet keeps points a little beyond contact.
constexpr float kTouchSlop = 0.005f;

eng::Vec3 placeOf(int i) {
    // A loose grid of columns, so bodies fall, land and pile into contacts.
    return {static_cast<float>(i % 10) * 1.2f - 6, 1.0f + static_cast<float>(i / 100) * 1.2f + 0.1f * (i % 7),
            static_cast<float>((i / 10) % 10) * 1.2f - 6};
}

struct RawBullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // What a game needs per step for begin/stay/end callbacks with contact points.
    struct Point {
        btVector3 position, normal;
        float distance;
    };
    struct Pair {
        const btCollisionObject* a;
        const btCollisionObject* b;
        uint32_t first, count;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool same(const Pair& o) const { return a == o.a && b == o.b; }
    };
    bool pairWork;
    std::vector<Pair> pairs, previousPairs;
    std::vector<Point> points, previousPoints;
    uint64_t begins = 0, stays = 0, ends = 0, pointsSeen = 0;

    const btVector3 gravity{0, -9.81f, 0};

    RawBullet(int n, bool withPairs) : pairWork(withPairs) {
        world.setGravity(btVector3(0, 0, 0)); // applied around the step, as the engine does
        world.setForceUpdateAllAabbs(false);  // as the engine: the sleeping static ground's bounds stay
        add(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)), 0, {0, 0, 0});
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<btCollisionShape> s;
            if (i % 2)
                s = std::make_unique<btSphereShape>(0.5f);
            else
                s = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            add(std::move(s), 1, placeOf(i));
        }
    }
    ~RawBullet() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    void add(std::unique_ptr<btCollisionShape> s, float mass, eng::Vec3 p) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            s->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, s.get(), inertia);
        ci.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        auto b = std::make_unique<btRigidBody>(ci);
        if (mass > 0) {
            b->setActivationState(DISABLE_DEACTIVATION); // the engine's bodies never sleep either
            // The engine's default angular drag 0.05, as the per-step damping it hands to Bullet.
            b->setDamping(0, 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep));
            // The engine's continuous collision for a unit shape: half and 0.4 of its smallest extent.
            b->setCcdMotionThreshold(0.5f);
            b->setCcdSweptSphereRadius(0.4f);
        }
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
        shapes.push_back(std::move(s));
    }
    void halfKick() {
        for (size_t i = 1; i < bodies.size(); ++i)
            bodies[i]->setLinearVelocity(bodies[i]->getLinearVelocity() + gravity * (kStep * 0.5f));
    }
    void step() {
        halfKick();
        world.stepSimulation(kStep, 0);
        halfKick();
        if (pairWork)
            collectPairs();
    }
    void collectPairs() {
        std::swap(pairs, previousPairs);
        std::swap(points, previousPoints);
        pairs.clear();
        points.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            bool swapped = b < a;
            uint32_t first = static_cast<uint32_t>(points.size());
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kTouchSlop)
                    continue;
                // Normals towards the pair's first body, as the engine hands them out.
                btVector3 nrm = swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
                points.push_back({pt.getPositionWorldOnB(), nrm, pt.getDistance()});
            }
            uint32_t count = static_cast<uint32_t>(points.size()) - first;
            if (count)
                pairs.push_back(swapped ? Pair{b, a, first, count} : Pair{a, b, first, count});
        }
        std::sort(pairs.begin(), pairs.end());
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < previousPairs.size()) {
            if (j == previousPairs.size() || (i < pairs.size() && pairs[i] < previousPairs[j])) {
                ++begins;
                pointsSeen += pairs[i++].count;
            } else if (i == pairs.size() || previousPairs[j] < pairs[i]) {
                ++ends;
                pointsSeen += previousPairs[j++].count;
            } else {
                ++stays;
                pointsSeen += pairs[i++].count;
                ++j;
            }
        }
    }
};

struct Engine {
    eng::World world{eng::WorldOptions{.logToStderr = false}};
    explicit Engine(int n) {
        world.system<eng::Physics>();
        auto& ground = world.createObject("Ground");
        ground.addComponent<eng::BoxCollider>().setSize({100, 1, 100});
        for (int i = 0; i < n; ++i) {
            auto& go = world.createObject("Body");
            go.transform().setPosition(placeOf(i));
            if (i % 2)
                go.addComponent<eng::SphereCollider>();
            else
                go.addComponent<eng::BoxCollider>();
            go.addComponent<eng::Rigidbody>();
        }
    }
    void step() { world.frame(0.02); } // exactly one step: the world's fixed step is 0.02 s
    size_t touchingPairs() { return world.system<eng::Physics>().impl().pairs.size(); }
};

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
    return v[i];
}

template <class F> double timeOnce(F&& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    std::printf("%-7s %-13s %10s %10s %10s %10s %8s\n", "bodies", "side", "p50", "p99", "p50 ratio", "p99 ratio",
                "pairs");
    struct Ratio {
        int bodies;
        double p50, p99;
    };
    std::vector<Ratio> ratios;
    for (int n : {100, 300}) {
        Engine engine(n);
        RawBullet paired(n, true);
        RawBullet bare(n, false);
        for (int i = 0; i < 50; ++i) {
            engine.step();
            paired.step();
            bare.step();
        }
        std::vector<double> te, tp, tb;
        te.reserve(static_cast<size_t>(steps));
        tp.reserve(static_cast<size_t>(steps));
        tb.reserve(static_cast<size_t>(steps));
        double enginePairs = 0, peerPairs = 0;
        // Interleaved, so all three see the same machine state.
        for (int i = 0; i < steps; ++i) {
            te.push_back(timeOnce([&] { engine.step(); }));
            tp.push_back(timeOnce([&] { paired.step(); }));
            tb.push_back(timeOnce([&] { bare.step(); }));
            enginePairs += static_cast<double>(engine.touchingPairs());
            peerPairs += static_cast<double>(paired.pairs.size());
        }
        double e50 = percentile(te, 0.5), e99 = percentile(te, 0.99);
        double p50 = percentile(tp, 0.5), p99 = percentile(tp, 0.99);
        double b50 = percentile(tb, 0.5), b99 = percentile(tb, 0.99);
        std::printf("%-7d %-13s %8.1fus %8.1fus %10s %10s %8.1f\n", n, "engine", e50, e99, "", "", enginePairs / steps);
        std::printf("%-7d %-13s %8.1fus %8.1fus %10.3f %10.3f %8.1f\n", n, "bullet+pairs", p50, p99, e50 / p50,
                    e99 / p99, peerPairs / steps);
        std::printf("%-7d %-13s %8.1fus %8.1fus %10.3f %10.3f %8s\n", n, "bullet bare", b50, b99, e50 / b50, e99 / b99,
                    "");
        ratios.push_back({n, e50 / p50, e99 / p99});
        // Keeps the peer's event counts observable.
        std::printf("%-7d peer events: %llu begin, %llu stay, %llu end, %llu points\n", n,
                    static_cast<unsigned long long>(paired.begins), static_cast<unsigned long long>(paired.stays),
                    static_cast<unsigned long long>(paired.ends), static_cast<unsigned long long>(paired.pointsSeen));
    }
    for (const Ratio& r : ratios)
        std::printf("physics step / bullet, %d bodies: p50 %.3f, p99 %.3f\n", r.bodies, r.p50, r.p99);
    return 0;
}
