/*
 * Moves the four accessibility choices between the object and integer entries in the key-value
 * store. Loading, saving and the text factor all pass the scale through one clamp, so a value
 * outside 100 to 200 set directly on the public field is neither stored nor applied as it stands.
 */
#include "progress/AccessibilityOptions.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/store/KeyValueStore.h"

namespace {

int clampedScale(int percent) {
    return std::clamp(percent, AccessibilityOptions::kMinTextScale, AccessibilityOptions::kMaxTextScale);
}

} // namespace

AccessibilityOptions AccessibilityOptions::load(const eng::KeyValueStore& store) {
    AccessibilityOptions o;
    o.reduceMotion = store.getInt(ReduceMotionKey, 0) != 0;
    // An absent key reads as 100, and a stored 250 loads as 200.
    o.textScalePercent = clampedScale(store.getInt(TextScaleKey, kMinTextScale));
    o.highContrast = store.getInt(HighContrastKey, 0) != 0;
    o.colourBlindPalette = store.getInt(ColourBlindKey, 0) != 0;
    return o;
}

bool AccessibilityOptions::save(eng::KeyValueStore& store) const {
    const std::array<eng::KeyValueStore::Entry, 4> entries = {{
        {std::string(ReduceMotionKey), reduceMotion ? 1 : 0},
        {std::string(TextScaleKey), clampedScale(textScalePercent)},
        {std::string(HighContrastKey), highContrast ? 1 : 0},
        {std::string(ColourBlindKey), colourBlindPalette ? 1 : 0},
    }};
    return store.setMany(entries);
}

float AccessibilityOptions::textScale() const {
    return static_cast<float>(clampedScale(textScalePercent)) / 100.0f;
}
