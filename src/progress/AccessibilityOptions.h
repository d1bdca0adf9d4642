#pragma once

#include <string_view>

namespace eng {
class KeyValueStore;
} // namespace eng

/// The player's accessibility choices, shared by both play modes and kept under keys of our own.
/// Screens that offer them write through `save`; the effects they govern read `load` when they
/// start (a scene load or a new game), so a change applies on the next one at the latest.
class AccessibilityOptions {
public:
    static constexpr std::string_view ReduceMotionKey = "options.reduceMotion";
    static constexpr std::string_view TextScaleKey = "options.textScale";
    static constexpr std::string_view HighContrastKey = "options.highContrast";
    static constexpr std::string_view ColourBlindKey = "options.colourBlind";

    static constexpr int kMinTextScale = 100;
    static constexpr int kMaxTextScale = 200;

    /// No camera shake, squash or flashing.
    bool reduceMotion = false;
    /// Whole percent of the designed text size, kMinTextScale..kMaxTextScale.
    int textScalePercent = kMinTextScale;
    /// HUD text and panels drawn in strong contrast.
    bool highContrast = false;
    /// The colour-hop cubes use a palette safe for colour-blind players, each colour with its own mark.
    bool colourBlindPalette = false;

    /// The stored choices; absent values read as the defaults, out-of-range text scales are clamped.
    static AccessibilityOptions load(const eng::KeyValueStore& store);
    /// Writes all four in one transaction. Returns false when the store could not write.
    bool save(eng::KeyValueStore& store) const;

    /// `textScalePercent` as a factor (1.0 to 2.0).
    float textScale() const;
};
