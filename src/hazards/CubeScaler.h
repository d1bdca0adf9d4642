#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Makes its object's height pulse between startHeight and startHeight + scaleHeight - 1 on the
/// game clock. The first pulse uses the scene's values; then the three are drawn (whole numbers).
class CubeScaler final : public eng::Behaviour {
public:
    ENG_COMPONENT(CubeScaler)

    float scaleHeight = 0;
    float startHeight = 0;
    float scaleSpeed = 0;
    /// Seconds between two scale updates.
    float frequency = 0.01f;
    /// Not read.
    float fMin = 0;
    float fMax = 0;

    /// The height the pulse gives at game time t.
    float heightAt(float t) const;
    /// The lowest height the scene's values give; validate refuses 0 or less (a flat object).
    float lowestHeight() const { return startHeight; }

    void awake() override;
    void reflect(eng::Fields& f) override;

private:
    eng::Routine CubeScale();
};
