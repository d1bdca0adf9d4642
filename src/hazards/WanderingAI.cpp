/*
 * Each frame compares the distance to the target with DistanceToAttack and either sends the agent
 * after it or advances a timer that leads to a random destination. onEnable fetches the agent,
 * start the target.
 */
#include "hazards/WanderingAI.h"

#include "hazards/EnemyRandom.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/World.h"

void WanderingAI::onEnable() {
    agent = getComponent<eng::NavMeshAgent>();
    // A head start: update overwrites wanderTimer, so a scene value of 3 or more makes the first
    // wandering frame pick a destination.
    timer = wanderTimer;
}

void WanderingAI::start() {
    player = world().findWithTag("Player");
    MyTarget = player;
}

void WanderingAI::update() { Zambie(); }

void WanderingAI::Chase() {
    eng::NavMeshAgent* a = agent.get();
    eng::GameObject* target = MyTarget.get();
    if (a && target)
        a->setDestination(target->transform().position());
}

void WanderingAI::Zambie() {
    eng::NavMeshAgent* a = agent.get();
    eng::GameObject* target = MyTarget.get();
    if (!a || !target)
        return;
    const float d = eng::Vec3::distance(transform().position(), target->transform().position());
    // The timer stands still during a chase and resumes where it was.
    if (d <= DistanceToAttack) {
        Chase();
        return;
    }
    // The threshold is drawn again on each wandering frame: a timer at 1.2 s fires as soon as a
    // draw is 1.2 or less, and at 3 s at the latest.
    wanderTimer = EnemyRandom::of(world()).range(0.5f, 3.0f);
    timer += world().time().deltaTime();
    if (timer >= wanderTimer) {
        // With no mesh point in reach the agent keeps its current destination.
        if (auto p = RandomNavSphere(world(), transform().position(), wanderRadius, -1))
            a->setDestination(*p);
        timer = 0;
    }
}

std::optional<eng::Vec3> WanderingAI::RandomNavSphere(eng::World& world, eng::Vec3 origin, float dist, int layermask) {
    // The random point may lie off the mesh, and the sampled one up to twice dist from origin.
    const eng::Vec3 p = origin + EnemyRandom::of(world).insideUnitSphere() * dist;
    return world.system<eng::NavMesh>().samplePosition(p, dist, layermask);
}

void WanderingAI::reflect(eng::Fields& f) {
    ENG_FIELD(f, wanderRadius);
    ENG_FIELD(f, wanderTimer);
}
