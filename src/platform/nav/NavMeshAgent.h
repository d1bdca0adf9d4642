#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"

namespace eng {

/// Walks its object along the world's NavMesh towards a destination (DetourCrowd). Moved once per
/// frame before the frame callbacks; a move of the transform by code warps the agent there.
class NavMeshAgent final : public Behaviour {
public:
    ENG_COMPONENT(NavMeshAgent)
    float speed = 3.5f;          ///< units per second
    float acceleration = 8;      ///< units per second²
    float angularSpeed = 120;    ///< degrees per second, turning towards the direction of travel
    float stoppingDistance = 0;  ///< stops this far (along the path) from the destination
    float radius = 0.5f;
    float height = 2;

    /// Plans a path to the point on the mesh nearest to target. False when there is no mesh, the
    /// agent is off the mesh, or no mesh lies near target; the previous path is then dropped. An
    /// agent with no path standing within its stopping distance of that point is there already:
    /// true, and no path.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    /// Path length still to walk; 0 without a path.
    float remainingDistance() const;
    bool hasPath() const;
    Vec3 velocity() const;
    void resetPath();

    void reflect(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMesh;
    Vec3 destination_{};
    bool wantsPath_ = false;
};

} // namespace eng
