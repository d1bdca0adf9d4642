/*
 * Trigger events add and remove handles in m_targets, which GetValidTargets purges and hands out
 * by reference, so a caller's changes to it are changes to the checker's own list.
 */
#include "hazards/RangeChecker.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

std::vector<eng::Handle<eng::GameObject>>& RangeChecker::GetValidTargets() {
    std::erase_if(m_targets, [](const eng::Handle<eng::GameObject>& h) {
        const eng::GameObject* o = h.get();
        return !o || !eng::World::live(*o);
    });
    return m_targets;
}

// Does not purge: an object marked for destruction can still count as in range.
bool RangeChecker::InRange(eng::GameObject* go) const {
    return go && std::find(m_targets.begin(), m_targets.end(), eng::Handle<eng::GameObject>(go)) != m_targets.end();
}

void RangeChecker::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    for (const std::string& t : tags)
        if (o.compareTag(t)) {
            m_targets.emplace_back(&o);
            // One entry per enter, even if several listed tags match.
            return;
        }
}

void RangeChecker::onTriggerExit(eng::Collider& other) {
    auto it = std::find(m_targets.begin(), m_targets.end(), eng::Handle<eng::GameObject>(&other.gameObject()));
    // Removes one entry only, so an object that entered with two colliders stays listed until both
    // have left.
    if (it != m_targets.end())
        m_targets.erase(it);
}

void RangeChecker::reflect(eng::Fields& f) { ENG_FIELD(f, tags); }
