/*
 * Moves the player's display and run choices between the key-value store, this plain value object
 * and the live window and overlay. A caller loads, edits a copy, saves it and applies it; saving
 * and applying are separate, so a choice can take hold even when it could not be stored.
 */
#include "progress/DisplayOptions.h"

#include <algorithm>
#include <string>

#include "platform/render/WindowSettings.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/DebugOverlay.h"

DisplayOptions DisplayOptions::load(const eng::KeyValueStore& store) {
    DisplayOptions o;
    o.fullscreen = store.getInt(FullscreenKey, 0) != 0;
    o.vsync = store.getInt(VsyncKey, 1) != 0;
    const int cap = store.getInt(FrameCapKey, 0);
    // Keeps a loaded cap to the offered list: a stored 75 is not in it and becomes 0, none.
    o.frameCap = std::find(kFrameCaps.begin(), kFrameCaps.end(), cap) != kFrameCaps.end() ? cap : 0;
    o.overlay = store.getInt(OverlayKey, 0) != 0;
    o.pauseOnFocusLoss = store.getInt(PauseOnFocusLossKey, 1) != 0;
    o.ghost = store.getInt(GhostKey, 1) != 0;
    return o;
}

bool DisplayOptions::save(eng::KeyValueStore& store) const {
    const std::array<eng::KeyValueStore::Entry, 6> entries = {{
        {std::string(FullscreenKey), fullscreen ? 1 : 0},
        {std::string(VsyncKey), vsync ? 1 : 0},
        {std::string(FrameCapKey), frameCap},
        {std::string(OverlayKey), overlay ? 1 : 0},
        {std::string(PauseOnFocusLossKey), pauseOnFocusLoss ? 1 : 0},
        {std::string(GhostKey), ghost ? 1 : 0},
    }};
    return store.setMany(entries);
}

void DisplayOptions::apply(eng::World& world) const {
    if (auto* window = world.find<eng::WindowSettings>()) {
        window->fullscreen = fullscreen;
        window->vsync = vsync;
        window->frameCap = frameCap;
    }
    if (auto* overlay = world.find<eng::DebugOverlay>())
        overlay->setVisible(this->overlay);
}

int DisplayOptions::nextFrameCap(int cap, int step) {
    const auto n = static_cast<int>(kFrameCaps.size());
    const auto it = std::find(kFrameCaps.begin(), kFrameCaps.end(), cap);
    const int i = it == kFrameCaps.end() ? 0 : static_cast<int>(it - kFrameCaps.begin());
    // The second addition keeps the index positive, since % keeps the sign: from cap 0 with step
    // -1, -1 % 5 is -1, plus 5 is 4, which gives 144.
    return kFrameCaps[static_cast<std::size_t>(((i + step) % n + n) % n)];
}
