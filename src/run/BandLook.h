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

/// The run's look for the level being played: the sky, the haze, the sun's colour and a tint laid
/// over the course's colours, one set per difficulty band, so a hard level looks unlike an easy
/// one. Look i is used from level `fromLevel[i]` on (the last one whose level is reached); the
/// endless run (level 0 and below) takes the first look. A list shorter than the looks leaves
/// what it sets as the scene has it for the looks it does not reach.
class BandLook final : public eng::Behaviour {
public:
    ENG_COMPONENT(BandLook)

    std::vector<int> fromLevel;
    /// The sky at the horizon (the bottom of the view), also the colour of the haze.
    std::vector<eng::Rgba> sky;
    std::vector<eng::Rgba> sun;
    /// Multiplies the colours of every course piece laid.
    std::vector<eng::Rgba> tint;
    eng::Handle<eng::Camera> camera;
    eng::Handle<eng::Light> light;
    /// The sky at the top of the view: the camera clears to a gradient from `sky` up to it.
    std::vector<eng::Rgba> skyTop;
    /// The haze: the course fades into the horizon colour from `fogStart` to `fogEnd` units from
    /// the camera (a nearer end is a thicker haze). A band with an end of 0 or less has none.
    std::vector<float> fogStart;
    std::vector<float> fogEnd;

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
