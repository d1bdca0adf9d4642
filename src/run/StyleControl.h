#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/input/InputTypes.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Text.h"

namespace eng {
class Graphic;
} // namespace eng
class GameSceneManager;

/// One of a run world's on-screen controls, bound to jump styles of the ball: the button a player
/// sees (a finger or click that goes down on it) and the keys and gamepad buttons of its action,
/// which the player can rebind. A press runs `onPress` once; while the control is held, `onHold`
/// runs on every physics step (the jet pack flies while held). Everything runs inside physics
/// steps, so the moves the styles make with the frame delta (the jet pack's thrust, a teleport's
/// reach) come out the same at any frame rate. The button shows on the start screen, where it
/// names its keys, and while the run is under way; while the game stands still after the start
/// (paused, over) it does nothing and gives the panel its room.
class StyleControl final : public eng::Behaviour {
public:
    ENG_COMPONENT(StyleControl)
    std::vector<eng::OperationCall> onPress;
    std::vector<eng::OperationCall> onHold;
    /// The action of the player's controls whose keys and pad buttons work this control ("jet").
    std::string action;
    /// The button on screen: a touch that begins on it (or on anything inside it) is this control's.
    eng::Handle<eng::GameObject> button;
    /// The label on the button naming its keys ("Space / Up"), written from the current bindings.
    eng::Handle<eng::Text> keysLabel;
    /// How far the button's picture turns towards white while the control is held (0 to 1).
    float heldGlow = 0.35f;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    /// Whether the control is held now (a key, a pad button or a finger that went down on the
    /// button).
    bool held() const;
    /// The keys this control answers to now (its action's; none for an action nobody defined,
    /// which is reported once).
    const std::vector<eng::Key>& boundKeys() const;
    void reflect(eng::Fields& f) override;

private:
    bool onButton(int fingerId) const;
    bool pressedThisFrame() const;
    void takeFramePress();
    void writeKeysLabel();
    int labelRevision_ = -1;
    eng::Handle<GameSceneManager> director_;
    std::vector<int> fingers_; ///< fingers that went down on the button and are still down
    uint64_t lookedAt_ = ~uint64_t{0};
    bool pending_ = false;
    eng::Handle<eng::Graphic> face_;
    eng::Rgba faceColour_;
    bool glowing_ = false;
};
