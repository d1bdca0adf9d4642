/*
 * Gives each sound record its own audio source when the object awakes, then plays records by
 * searching the list for their names. The static calls find the first enabled manager anew each
 * time and pass the name on to it.
 */
#include "progress/AudioManager.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"

void AudioManager::awake() {
    eng::AudioSystem& audio = world().system<eng::AudioSystem>();
    for (Sound& s : sounds) {
        eng::AudioSource& source = gameObject().addComponent<eng::AudioSource>();
        // Configured after it was added (and enabled, with no clip yet), so the record's
        // play-on-activation flag takes effect on the next activation, not now.
        s.source = &source;
        source.clipFile = s.clip;
        // A record with an empty path still gets a source, only without a clip.
        if (!s.clip.path.empty())
            source.setClip(audio.clip(s.clip.path));
        source.volume = eng::math::clamp(s.volume, 0.0f, 1.0f);
        // The floor keeps pitch above zero: a record with 0 plays at 0.1.
        source.pitch = eng::math::clamp(s.pitch, 0.1f, 3.0f);
        source.loop = s.loop;
        source.playOnAwake = s.playOnAwake;
    }
}

void AudioManager::Play(std::string_view name) {
    for (Sound& s : sounds) {
        if (s.name != name)
            continue;
        // A matching record without a source plays nothing, yet still counts as found, so no line
        // is logged.
        if (eng::AudioSource* source = s.source.get())
            source->play();
        // Stopping here means a later record with the same name is not reached.
        return;
    }
    world().log().line("Sound: " + std::string(name) + " not found!");
}

AudioManager* AudioManager::Find(const eng::World& world) {
    for (AudioManager* m : world.objectsOfType<AudioManager>())
        if (m->enabled())
            return m;
    return nullptr;
}

void AudioManager::PlayIn(const eng::World& world, std::string_view name) {
    if (AudioManager* m = Find(world))
        m->Play(name);
}

void AudioManager::reflect(eng::Fields& f) { ENG_FIELD(f, sounds); }
