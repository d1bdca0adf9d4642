#pragma once

#include "platform/core/Rgba.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {

/// The scene's directional light: it shines along this object's forward (+z). The first enabled
/// one found lights the frame; without one, a soft light from above is used.
class Light final : public Behaviour {
public:
    ENG_COMPONENT(Light)

    Rgba color = Rgba::white();
    float intensity = 1;

    /// Makes sure the world renders (installs the RenderSystem).
    void awake() override;
    void reflect(Fields& f) override {
        ENG_FIELD(f, color);
        ENG_FIELD(f, intensity);
    }
};

} // namespace eng
