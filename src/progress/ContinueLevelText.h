#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {
class Text;
}

/// Shows the level the next run plays (the stored "ItsLeveln", 1 on a fresh install), e.g. beside
/// the level selection's CONTINUE: `prefix` followed by the number.
class ContinueLevelText final : public eng::Behaviour {
public:
    ENG_COMPONENT(ContinueLevelText)

    eng::Handle<eng::Text> label;
    std::string prefix = "LEVEL ";

    void start() override;
    void reflect(eng::Fields& f) override;
};
