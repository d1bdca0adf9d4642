#pragma once

#include <optional>

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class NavMeshAgent;
class World;
}

/// An enemy on the navigation mesh that chases the ball within DistanceToAttack and otherwise
/// wanders: every 0.5 to 3 s of wandering it heads for a random mesh point within wanderRadius.
/// Without its agent or the ball it stands still.
class WanderingAI final : public eng::Behaviour {
public:
    ENG_COMPONENT(WanderingAI)

    eng::Handle<eng::GameObject> MyTarget;
    float DistanceToAttack = 5;
    /// The ball's object, found on the first frame.
    eng::Handle<eng::GameObject> player;
    float wanderRadius = 0;
    float wanderTimer = 0;
    eng::Handle<eng::NavMeshAgent> agent;
    float timer = 0;

    void Chase();
    void Zambie();
    /// A random mesh point near origin: the nearest mesh point within dist of a random point in
    /// the sphere of radius dist. None when the mesh has no point that close.
    static std::optional<eng::Vec3> RandomNavSphere(eng::World& world, eng::Vec3 origin, float dist, int layermask);

    void onEnable() override;
    void start() override;
    void update() override;
    void reflect(eng::Fields& f) override;
};
