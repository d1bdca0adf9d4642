/*
 * Turns a button into a name and ordinal, and back, by walking the same objectsOfType list in both
 * directions.
 */
#include "platform/replay/PressTarget.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"

namespace eng {

RecordedPress PressTarget::of(World& world, const Button& button) {
    RecordedPress p;
    p.button = button.gameObject().name();
    for (const Button* b : world.objectsOfType<Button>(true)) {
        if (b == &button)
            break;
        // Counts the namesakes before this button: the third one named "Ok" gets ordinal 2.
        if (b->gameObject().name() == p.button)
            ++p.ordinal;
    }
    return p;
}

Button* PressTarget::find(World& world, const std::string& name, uint32_t ordinal) {
    uint32_t seen = 0;
    // seen grows only on a matching name, because && stops before it otherwise.
    for (Button* b : world.objectsOfType<Button>(true))
        if (b->gameObject().name() == name && seen++ == ordinal)
            return b;
    return nullptr;
}

} // namespace eng
