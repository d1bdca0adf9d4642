#pragma once

#include "platform/replay/RecordedFrame.h"

namespace eng {

class Button;
class World;

/// Names a button so that the same button is found again in a re-simulated world: its object's
/// name and its place among the buttons of that name, in creation order.
class PressTarget {
public:
    static RecordedPress of(World& world, const Button& button);
    /// nullptr when the world holds no such button.
    static Button* find(World& world, const std::string& name, uint32_t ordinal);
};

} // namespace eng
