#pragma once

#include <string_view>

namespace eng {
class AudioSystem;
class KeyValueStore;
} // namespace eng

/// The player's stored sound levels: music and effects volume in whole percent and a mute switch,
/// shared by both play modes. Kept under keys of our own, apart from the modes' stored keys.
class SoundSettings {
public:
    static constexpr std::string_view MusicVolumeKey = "audio.musicVolume";
    static constexpr std::string_view EffectsVolumeKey = "audio.effectsVolume";
    static constexpr std::string_view MutedKey = "audio.muted";
    static constexpr int kDefaultMusic = 60;
    static constexpr int kDefaultEffects = 100;

    /// 0..100.
    int musicVolume = kDefaultMusic;
    int effectsVolume = kDefaultEffects;
    bool muted = false;

    /// The stored levels; absent or out-of-range values read as the defaults / clamped. Muted when
    /// either the mute or the colour hop's "sound" switch ("Off") says so; save writes both.
    static SoundSettings load(const eng::KeyValueStore& store);
    /// Returns false when the store could not write.
    bool save(eng::KeyValueStore& store) const;

    /// Sets the audio system's music and effects gains; `switchedOff` (a mode's own sound switch)
    /// silences both like mute does.
    void apply(eng::AudioSystem& audio, bool switchedOff = false) const;
};
