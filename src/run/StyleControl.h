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

/// One of a run world's on-screen controls, bound to jump styles of the ball: the button a player
/// sees (a finger or click that goes down on it) and its keys. A press runs `onPress` once; while
/// the control is held, `onHold` runs on every physics step (the jet pack flies while held).
/// Everything runs inside physics steps, so the moves the styles make with the frame delta (the
/// jet pack's thrust, a teleport's reach) come out the same at any frame rate.
namespace eng {
class Graphic;
}

class StyleControl final : public eng::Behaviour {
public:
    ENG_COMPONENT(StyleControl)
    std::vector<eng::OperationCall> onPress;
    std::vector<eng::OperationCall> onHold;
    /// Key names: letters ("W"), digits ("Num1"), "Space", "Enter", "Up", "Down", "Left", "Right".
    std::vector<std::string> keys;
    /// The button on screen: a touch that begins on it (or on anything inside it) is this control's.
    eng::Handle<eng::GameObject> button;
    /// How far the button's picture turns towards white while the control is held (0 to 1).
    float heldGlow = 0.35f;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    /// Whether the control is held now (a key or a finger that went down on the button).
    bool held() const;
    /// The keys this control answers to, as parsed from `keys` (an unknown name is reported once).
    const std::vector<eng::Key>& boundKeys() const { return keys_; }
    void reflect(eng::Fields& f) override;

    /// The key called `name` ("Space", "Up", "W", ...), or Key::Unknown.
    static eng::Key keyNamed(const std::string& name);

private:
    bool onButton(int fingerId) const;
    bool pressedThisFrame() const;
    void takeFramePress();
    std::vector<eng::Key> keys_;
    std::vector<int> fingers_; ///< fingers that went down on the button and are still down
    uint64_t lookedAt_ = ~uint64_t{0};
    bool pending_ = false;
    eng::Handle<eng::Graphic> face_;
    eng::Rgba faceColour_;
    bool glowing_ = false;
};
