#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Bobs its object between local (0, 1, 0) and (0, -1, 0), one second each way with smooth
/// easing, for ever.
class RepeatFromCode final : public eng::Behaviour {
public:
    ENG_COMPONENT(RepeatFromCode)

    void start() override;
    void reflect(eng::Fields& f) override;

private:
    void UpAndDown();
};
