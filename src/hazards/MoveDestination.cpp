#include "hazards/MoveDestination.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/World.h"

void MoveDestination::start() { agent = getComponent<eng::NavMeshAgent>(); }

void MoveDestination::fixedUpdate() {
    eng::GameObject* g = goalObject_.find(world());
    goal = g ? &g->transform() : nullptr;
    eng::NavMeshAgent* a = agent.get();
    if (!g || !a)
        return;
    // Planning anew each step is wasted work while the goal stands still.
    const eng::Vec3 at = g->transform().position();
    if (!a->hasPath() || (a->destination() - at).sqrLength() > 1e-6f)
        a->setDestination(at);
}
