#pragma once

#include <cstdint>
#include <string_view>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

class RangeChecker;
class ShootingSystem;
class TrackingSystem;

/// The turret's brain: every frame picks one target from its RangeChecker by its rule and hands
/// it to its TrackingSystem and ShootingSystem (none when the range is empty). On a tie the
/// candidate that entered first wins.
class TurretAi final : public eng::Behaviour {
public:
    ENG_COMPONENT(TurretAi)

    enum class AiStates : int32_t { NEAREST = 0, FURTHEST = 1, WEAKEST = 2, STRONGEST = 3 };

    AiStates aiState = AiStates::NEAREST;
    eng::Handle<TrackingSystem> m_tracker;
    eng::Handle<ShootingSystem> m_shooter;
    eng::Handle<RangeChecker> m_range;

    /// The candidate the rule picks from the range's live candidates, or none. WEAKEST and
    /// STRONGEST rank by maximum hit points; a candidate without Health ranks as 0.
    eng::GameObject* SelectTarget();

    void start() override;
    void update() override;
    void reflect(eng::Fields& f) override;
};

template <> struct eng::EnumNames<TurretAi::AiStates> {
    static constexpr std::string_view names[] = {"NEAREST", "FURTHEST", "WEAKEST", "STRONGEST"};
};
