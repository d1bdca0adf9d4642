/*
 * Looks up three components on its own object once, in start; each update then runs SelectTarget
 * and writes the one result into both the tracker and the shooter.
 */
#include "hazards/TurretAi.h"

#include "hazards/Health.h"
#include "hazards/RangeChecker.h"
#include "hazards/ShootingSystem.h"
#include "hazards/TrackingSystem.h"
#include "platform/scene/World.h"

void TurretAi::start() {
    m_tracker = getComponent<TrackingSystem>();
    m_shooter = getComponent<ShootingSystem>();
    m_range = getComponent<RangeChecker>();
}

eng::GameObject* TurretAi::SelectTarget() {
    RangeChecker* range = m_range.get();
    if (!range)
        return nullptr;
    const eng::Vec3 here = transform().position();
    auto key = [&](const eng::GameObject& o) -> float {
        switch (aiState) {
        case AiStates::NEAREST:
        case AiStates::FURTHEST: return eng::Vec3::distance(here, o.transform().position());
        case AiStates::WEAKEST:
        case AiStates::STRONGEST: {
            const Health* h = o.getComponent<Health>();
            return h ? static_cast<float>(h->maxHealth) : 0.0f;
        }
        }
        return 0;
    };
    // NEAREST and WEAKEST look for the lowest key, the other two rules for the highest.
    const bool smaller = aiState == AiStates::NEAREST || aiState == AiStates::WEAKEST;
    eng::GameObject* best = nullptr;
    float bestKey = 0;
    for (const auto& h : range->GetValidTargets()) {
        eng::GameObject* o = h.get();
        const float k = key(*o);
        // The strict comparison keeps the earlier candidate on equal keys: under NEAREST,
        // distances 4, 2, 2 select the second one.
        if (!best || (smaller ? k < bestKey : k > bestKey)) {
            best = o;
            bestKey = k;
        }
    }
    return best;
}

void TurretAi::update() {
    TrackingSystem* tracker = m_tracker.get();
    ShootingSystem* shooter = m_shooter.get();
    // With a component missing nothing is written, so a target set elsewhere stays in place.
    if (!tracker || !shooter || !m_range)
        return;
    eng::GameObject* target = SelectTarget();
    // A null result is passed on as well, which clears the previous target in both systems.
    tracker->m_target = target;
    shooter->m_target = target;
}

void TurretAi::reflect(eng::Fields& f) { ENG_FIELD(f, aiState); }
