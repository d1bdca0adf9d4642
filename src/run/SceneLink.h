#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// A menu button's destination: `Load` runs the game at normal speed again and loads the scene
/// with build index `buildIndex` (after the current frame).
class SceneLink final : public eng::Behaviour {
public:
    ENG_COMPONENT(SceneLink)
    int buildIndex = 0;

    void Load();
    void reflect(eng::Fields& f) override;
};
