// The engine's physics step (a World frame of exactly one 0.02-s step) against Bullet alone
// stepping the same bodies, measured side by side in one run. Prints p50 and p99 per step and
// their ratios. Usage: physics_step_bench [steps]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace {

using Clock = std::chrono::steady_clock;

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

    explicit RawBullet(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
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
        b->setActivationState(DISABLE_DEACTIVATION); // the engine's bodies never sleep either
        // The engine's default angular drag 0.05, as the per-step damping it hands to Bullet.
        b->setDamping(0, mass > 0 ? 1.0f - std::pow(1.0f + 0.05f * 0.02f, -1.0f / 0.02f) : 0);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
        shapes.push_back(std::move(s));
    }
    void step() { world.stepSimulation(0.02f, 0); }
};

struct Engine {
    eng::World world{eng::WorldOptions{.logToStderr = false}};
    explicit Engine(int n) {
        world.system<eng::Physics>();
        auto& ground = world.createObject("Ground");
        ground.addComponent<eng::BoxCollider>().size = {100, 1, 100};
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
    void step() { world.frame(0.02); }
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
    std::printf("%-7s %12s %12s %12s %12s %9s %9s\n", "bodies", "engine p50", "bullet p50", "engine p99", "bullet p99",
                "p50 ratio", "p99 ratio");
    for (int n : {100, 300}) {
        Engine engine(n);
        RawBullet raw(n);
        for (int i = 0; i < 50; ++i) {
            engine.step();
            raw.step();
        }
        std::vector<double> te, tb;
        te.reserve(static_cast<size_t>(steps));
        tb.reserve(static_cast<size_t>(steps));
        // Interleaved, so both see the same machine state.
        for (int i = 0; i < steps; ++i) {
            te.push_back(timeOnce([&] { engine.step(); }));
            tb.push_back(timeOnce([&] { raw.step(); }));
        }
        double e50 = percentile(te, 0.5), b50 = percentile(tb, 0.5);
        double e99 = percentile(te, 0.99), b99 = percentile(tb, 0.99);
        std::printf("%-7d %10.1fus %10.1fus %10.1fus %10.1fus %9.3f %9.3f\n", n, e50, b50, e99, b99, e50 / b50,
                    e99 / b99);
    }
    return 0;
}
