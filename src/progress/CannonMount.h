#pragma once

#include <string>

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Keeps its object at a fixed offset from the object tagged `targetTag` (the ball), so a cannon
/// rides along with it. Position only: the ball's roll does not turn the cannon.
class CannonMount final : public eng::Behaviour {
public:
    ENG_COMPONENT(CannonMount)

    std::string targetTag = "Player";
    eng::Vec3 offset{0, 0, 0};

    void lateUpdate() override;
    void reflect(eng::Fields& f) override;

private:
    eng::Handle<eng::GameObject> target_;
};
