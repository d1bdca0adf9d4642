#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {
class Text;
}

/// Shows the level the next run of a world plays (the world's stored level under `key`, 1 on a
/// fresh install), e.g. beside the level selection's entry for it: `prefix` followed by the number.
class ContinueLevelText final : public eng::Behaviour {
public:
    ENG_COMPONENT(ContinueLevelText)

    eng::Handle<eng::Text> label;
    std::string prefix = "LEVEL ";
    /// The world's level key; the first world's by default.
    std::string key = "ItsLeveln";

    void start() override;
    void reflect(eng::Fields& f) override;
};
