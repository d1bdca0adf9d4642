#pragma once

#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// Keeps the candidate targets inside its object's trigger volume: objects whose tag is listed
/// join on trigger enter (once per enter: an object with two colliders is listed twice) and leave
/// on trigger exit. A candidate destroyed inside the volume gets no exit: it is purged instead.
class RangeChecker final : public eng::Behaviour {
public:
    ENG_COMPONENT(RangeChecker)
    RangeChecker() { skipFramePasses(); }

    std::vector<std::string> tags;
    std::vector<eng::Handle<eng::GameObject>> m_targets;

    /// The list itself, purged of candidates that no longer live (destroyed or marked for it).
    std::vector<eng::Handle<eng::GameObject>>& GetValidTargets();
    bool InRange(eng::GameObject* go) const;

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void reflect(eng::Fields& f) override;
};
