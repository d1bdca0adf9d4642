#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Vec3.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

class NavMeshAgent;
class World;

/// Recast build settings; world units.
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float maxClimb = 0.4f;
    float maxSlopeDegrees = 45;
    float cellSize = 0.1667f;
    float cellHeight = 0.1f;
    /// Agents farther than activityRadius from the first active object tagged activityTag stand
    /// still, keeping their paths and destinations, until it comes back within reach: a world wider
    /// than where the play is spends no crowd work far from it. A radius of 0, an empty tag or no
    /// such object: every agent moves. Both are cleared when a scene loads.
    std::string activityTag;
    float activityRadius = 0;
};

/// The world's navigation mesh (Recast/Detour) and its agents (DetourCrowd). Built when a scene
/// has loaded, from the colliders under NavMeshSurface components; every walkable polygon is area
/// 0, so area mask bit 0 (or -1, all areas) finds it. Reach it with world.system<NavMesh>().
class NavMesh final : public WorldSystem {
public:
    explicit NavMesh(World& world);
    ~NavMesh() override;

    NavMeshSettings settings;

    /// Rebuilds from the scene now; false (and an empty mesh) when nothing walkable is found.
    bool build();
    bool built() const;
    /// Nearest point on the mesh within maxDistance of point, in the areas of areaMask.
    std::optional<Vec3> samplePosition(Vec3 point, float maxDistance, int areaMask = -1) const;

    void onSceneLoaded(World& world) override;
    /// Agents move here: the first hook of each frame that has the frame's delta.
    void onInput(World& world) override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
