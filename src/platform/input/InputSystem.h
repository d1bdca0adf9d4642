#pragma once

#include "platform/input/Input.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

class World;

/// The world's input: the window (or a test, or the auto-player) pushes events and scripted
/// frames into input(); at the input step of each frame they are applied, so every later step
/// of the frame reads the same state. Reach it with world.system<InputSystem>().
class InputSystem final : public WorldSystem {
public:
    explicit InputSystem(World&) {}
    Input& input() { return input_; }
    void onInput(World& world) override;

private:
    Input input_;
};

} // namespace eng
