/*
 * Links an agent component to its record in the world's NavMesh, found by id key, and passes its
 * path orders to the crowd. Enabling creates the record; disabling removes it with its slot. The
 * other calls look it up afresh and give false or zero when it is absent. wantsPath_ lives in the
 * component, so a journey survives the loss of a slot.
 */
#include "platform/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCrowd.h>

#include "platform/nav/detail/NavMeshImpl.h"
#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

namespace eng {

namespace {
Vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }

NavMesh::Impl* meshOf(const NavMeshAgent& a) {
    NavMesh* m = a.world().find<NavMesh>();
    return m ? &m->impl() : nullptr;
}
} // namespace

void NavMeshAgent::onEnable() {
    NavMesh::Impl& m = world().system<NavMesh>().impl();
    auto& rec = m.agents[id().key()];
    rec.handle = this;
    // Without a crowd yet, the record waits for build() to place it.
    if (m.crowd)
        m.place(rec);
}

void NavMeshAgent::onDisable() {
    NavMesh::Impl* m = meshOf(*this);
    if (!m)
        return;
    auto it = m->agents.find(id().key());
    if (it == m->agents.end())
        return;
    // The record holds the slot's index, so the slot is released before the record goes.
    if (it->second.index >= 0 && m->crowd)
        m->crowd->removeAgent(it->second.index);
    m->agents.erase(it);
}

bool NavMeshAgent::setDestination(Vec3 target) {
    NavMesh::Impl* m = meshOf(*this);
    destination_ = target;
    // Cleared first, so place() below does not request a path itself and a failure leaves no old
    // order standing.
    wantsPath_ = false;
    if (!m)
        return false;
    auto it = m->agents.find(id().key());
    if (it == m->agents.end())
        return false;
    if (it->second.index < 0 && !m->place(it->second))
        return false;
    bool arrived = false;
    const bool ok = m->requestTarget(it->second, target, &arrived);
    // Being there already is a success that leaves nothing to walk.
    wantsPath_ = ok && !arrived;
    return ok;
}

float NavMeshAgent::remainingDistance() const {
    NavMesh::Impl* m = meshOf(*this);
    if (!m)
        return 0;
    auto it = m->agents.find(id().key());
    return it == m->agents.end() ? 0 : m->remaining(it->second);
}

bool NavMeshAgent::hasPath() const {
    NavMesh::Impl* m = meshOf(*this);
    if (!m || !wantsPath_ || !m->crowd)
        return false;
    auto it = m->agents.find(id().key());
    if (it == m->agents.end() || it->second.index < 0)
        return false;
    // A path still being planned counts: the caller asked and the mesh accepted the goal.
    unsigned char state = m->crowd->getAgent(it->second.index)->targetState;
    return state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED;
}

Vec3 NavMeshAgent::velocity() const {
    NavMesh::Impl* m = meshOf(*this);
    if (!m || !m->crowd)
        return {};
    auto it = m->agents.find(id().key());
    if (it == m->agents.end() || it->second.index < 0)
        return {};
    return vec(m->crowd->getAgent(it->second.index)->vel);
}

void NavMeshAgent::resetPath() {
    // Cleared even without a slot, so a later place() starts no journey.
    wantsPath_ = false;
    NavMesh::Impl* m = meshOf(*this);
    if (!m || !m->crowd)
        return;
    auto it = m->agents.find(id().key());
    if (it != m->agents.end() && it->second.index >= 0)
        m->crowd->resetMoveTarget(it->second.index);
}

void NavMeshAgent::reflect(Fields& f) {
    ENG_FIELD(f, speed);
    ENG_FIELD(f, acceleration);
    ENG_FIELD(f, angularSpeed);
    ENG_FIELD(f, stoppingDistance);
    ENG_FIELD(f, radius);
    ENG_FIELD(f, height);
}

} // namespace eng
