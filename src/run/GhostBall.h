#pragma once

#include <optional>

#include "platform/core/Rgba.h"
#include "platform/render/RenderSystem.h"
#include "run/GhostPath.h"

namespace eng {
class KeyValueStore;
}

/// The best run of the level, racing alongside as a see-through ball: it retraces the kept run's
/// path by the seconds since this run's start. Drawn only; it is no scene object, so it touches
/// nothing of the run (no contacts, nothing a recording fingerprints).
class GhostBall final : public eng::MeshSource {
public:
    /// The player's option (on unless switched off on the options screen).
    static bool enabled(const eng::KeyValueStore* store);

    void show(GhostPath path, double startTime, eng::Vec3 scale);
    void hide() { path_.reset(); }
    bool showing() const { return path_.has_value(); }
    const GhostPath* path() const { return path_ ? &*path_ : nullptr; }
    /// Where the ghost is at game time `now`; nullopt when hidden.
    std::optional<eng::Vec3> position(double now) const;

    void buildMeshes(eng::World& world, eng::RenderFrame& frame) override;

    eng::Rgba colour{0.78f, 0.92f, 1.0f, 0.42f};
    /// Drawn a lane beside the kept path: the two balls roll at one speed, so in the same place
    /// the live ball would hide its ghost whenever both run alike.
    eng::Vec3 beside{0, 0, 1.1f};

private:
    std::optional<GhostPath> path_;
    double start_ = 0;
    eng::Vec3 scale_{1, 1, 1};
};
