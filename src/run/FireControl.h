#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

class GameSceneManager;

/// The run scene's fire key: F or Enter runs `onFire` once per press (a held key does not
/// repeat). The on-screen FIRE button calls the same operations itself. Both work only while the
/// run is under way: before the start the ball is held still, and while the game stands still
/// (paused, over) there is nothing to shoot for; the button shows only then too.
class FireControl final : public eng::Behaviour {
public:
    ENG_COMPONENT(FireControl)
    std::vector<eng::OperationCall> onFire;
    /// The FIRE button.
    eng::Handle<eng::GameObject> button;

    void start() override;
    void update() override;
    /// Runs the bound calls, as a press would.
    void Press();
    void reflect(eng::Fields& f) override;

private:
    bool underWay() const;
    eng::Handle<GameSceneManager> director_;
};
