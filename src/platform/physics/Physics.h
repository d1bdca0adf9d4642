#pragma once

#include <memory>
#include <optional>

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

class World;

/// The world's 3D (Bullet) and 2D (Box2D) simulation: one fixed step per engine physics step,
/// no sub-stepping. Reach it with world.system<Physics>().
class Physics final : public WorldSystem {
public:
    explicit Physics(World& world);
    ~Physics() override;

    /// World gravity; every body, existing ones too, follows a change at the next step.
    Vec3 gravity() const;
    void setGravity(Vec3 g);
    Vec2 gravity2D() const;
    void setGravity2D(Vec2 g);

    /// First collider hit along the ray within maxDistance. Triggers are skipped unless asked.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers = false);

    void onPhysicsStep(World& world, float step) override;
    void onObjectDestroyed(World& world, GameObject& object) override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
