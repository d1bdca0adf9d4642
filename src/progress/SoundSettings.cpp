/*
 * Reads the sound levels from the key-value store, writes them back in one batch and turns whole
 * percents into the gains of the two audio groups; saving leaves the audio system alone, so a
 * changed level is heard only after apply.
 */
#include "progress/SoundSettings.h"

#include <algorithm>
#include <array>

#include "platform/audio/AudioSystem.h"
#include "platform/store/KeyValueStore.h"
#include "progress/StoredKeys.h"

SoundSettings SoundSettings::load(const eng::KeyValueStore& store) {
    SoundSettings s;
    s.musicVolume = std::clamp(store.getInt(MusicVolumeKey, kDefaultMusic), 0, 100);
    s.effectsVolume = std::clamp(store.getInt(EffectsVolumeKey, kDefaultEffects), 0, 100);
    // The colour hop's sound switch and mute are one setting: either one off silences both modes.
    s.muted = store.getInt(MutedKey, 0) != 0 || store.getString(StoredKeys::Sound) == "Off";
    return s;
}

// Clamps what it writes, not the fields: a level of 110 is stored as 100 while the member stays
// 110.
bool SoundSettings::save(eng::KeyValueStore& store) const {
    const std::array<eng::KeyValueStore::Entry, 4> entries = {{
        {std::string(MusicVolumeKey), std::clamp(musicVolume, 0, 100)},
        {std::string(EffectsVolumeKey), std::clamp(effectsVolume, 0, 100)},
        {std::string(MutedKey), muted ? 1 : 0},
        {std::string(StoredKeys::Sound), std::string(muted ? "Off" : "On")},
    }};
    return store.setMany(entries);
}

void SoundSettings::apply(eng::AudioSystem& audio, bool switchedOff) const {
    const bool silent = muted || switchedOff;
    // The flag picks the group, true for music; 60 gives a gain of 0.6.
    audio.setGroupGain(true, silent ? 0.0f : static_cast<float>(std::clamp(musicVolume, 0, 100)) / 100.0f);
    audio.setGroupGain(false, silent ? 0.0f : static_cast<float>(std::clamp(effectsVolume, 0, 100)) / 100.0f);
}
