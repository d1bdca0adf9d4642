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
///
/// After each step, touching pairs are compared with the previous step's: trigger callbacks go
/// first, then contact callbacks, then the 2D triggers; within each, enters, stays, exits, pairs in
/// collider-id order, both sides of a pair in turn. Each reaches every behaviour (disabled ones too)
/// on the collider's object and on its body's object, if active. A trigger pair needs a body on one
/// side; a contact needs a non-kinematic body on one side. A collider disabled, deactivated or
/// destroyed leaves without an exit. Gravity is applied half before and half after Bullet's step,
/// so free flight follows the exact parabola.
///
/// Written by code, these take effect at the next step (or ray cast): body settings, collider
/// shape fields (size, radius, height, centre), the trigger flag, scale anywhere above a collider,
/// and reparents that hand a collider to another body or leave it static. The setters and the
/// transforms say so; nothing is compared every step. A changed shape is built anew; pairs it
/// still touches go on as stays.
class Physics final : public WorldSystem {
public:
    explicit Physics(World& world);
    ~Physics() override;

    /// World gravity; every body, existing ones too, follows a change at the next step.
    Vec3 gravity() const;
    void setGravity(Vec3 g);
    Vec2 gravity2D() const;
    void setGravity2D(Vec2 g);

    /// First collider hit along the ray within maxDistance. Triggers are skipped unless hitTriggers.
    /// Placements moved by code since the last step count. A ray starting inside a shape misses it.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers = false);

    void onPhysicsStep(World& world, float step) override;
    void onObjectDestroyed(World& world, GameObject& object) override;
    void onHierarchyChanged(World& world, Transform& changed) override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
