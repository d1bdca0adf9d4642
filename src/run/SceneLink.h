#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

#include <string>

/// A menu button's destination: `Load` runs the game at normal speed again and loads the scene
/// named `sceneName` or, without a name, the one with build index `buildIndex` (after the current
/// frame). Scenes whose build index may move are named.
class SceneLink final : public eng::Behaviour {
public:
    ENG_COMPONENT(SceneLink)
    int buildIndex = 0;
    std::string sceneName;

    void Load();
    void reflect(eng::Fields& f) override;
};
