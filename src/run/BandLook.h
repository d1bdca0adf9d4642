#pragma once

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Handle.h"

namespace eng {
class Camera;
class GameObject;
class Light;
} // namespace eng

/// The run's look for the level being played: the sky, the sun's colour and a tint laid over the
/// course's colours, one set per difficulty band, so a hard level looks unlike an easy one. Look i
/// is used from level `fromLevel[i]` on (the last one whose level is reached); the endless run
/// (level 0 and below) takes the first look.
class BandLook final : public eng::Behaviour {
public:
    ENG_COMPONENT(BandLook)

    std::vector<int> fromLevel;
    std::vector<eng::Rgba> sky;
    std::vector<eng::Rgba> sun;
    /// Multiplies the colours of every course piece laid.
    std::vector<eng::Rgba> tint;
    eng::Handle<eng::Camera> camera;
    eng::Handle<eng::Light> light;

    void start() override;
    void reflect(eng::Fields& f) override;

    /// The look used for `level` (an index into the lists; 0 when there are no looks).
    int lookFor(int level) const;
    /// Tints the renderers of a freshly laid piece with the current look.
    void tintPiece(eng::GameObject& piece) const;
    int currentLook() const { return look_; }

private:
    int look_ = 0;
};
