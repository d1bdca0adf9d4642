#pragma once

#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

/// Squashes the ball's look for a moment when it lands from the air: the drawn parts flatten and
/// widen about the ball's bottom, then spring back. Only what is drawn changes (the parts carry no
/// collider), so the run plays the same. A player who asked for reduced motion gets none.
class LandingSquash final : public eng::Behaviour {
public:
    ENG_COMPONENT(LandingSquash)

    /// The drawn parts squashed together, children of the ball.
    std::vector<eng::Handle<eng::GameObject>> parts;
    /// How much flatter at the deepest point (0.25: three quarters of the height).
    float amount = 0.25f;
    /// Seconds, down and back.
    float duration = 0.18f;
    /// The height in the ball's own space that stays put (its bottom).
    float pivotY = -0.5f;

    void start() override;
    void update() override;
    void reflect(eng::Fields& f) override;

    void squash();
    bool squashing() const { return squashing_; }

private:
    void apply(float flatten);

    struct Rest {
        eng::Vec3 position, scale;
    };
    std::vector<Rest> rest_;
    bool reduceMotion_ = false;
    bool squashing_ = false;
    float elapsed_ = 0;
};
