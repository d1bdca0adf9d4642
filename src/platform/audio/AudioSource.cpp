/*
 * Connects a component's public fields to a voice on the current audio device. voice() creates
 * that voice on first need and again after the device is replaced; push() then sends just the
 * settings that differ from those last sent. Playing pushes first, and update() repeats the push
 * each frame for later field changes.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/World.h"

namespace eng {

AudioSource::~AudioSource() {
    // The world (and its audio system) may already be going; only touch a voice it still knows.
    if (id_ == 0)
        return;
    // Voice ids start over at 1 on each device, so after a device change the old id may belong to
    // another source. The generation check keeps this from destroying that one.
    if (auto* audio = world().find<AudioSystem>(); audio && audio->deviceGeneration() == generation_)
        audio->device().destroySource(id_);
}

AudioDevice* AudioSource::voice() {
    AudioSystem& audio = world().system<AudioSystem>();
    // If createSource() returns 0, id_ stays 0 and the next call tries again.
    if (id_ == 0 || generation_ != audio.deviceGeneration()) {
        id_ = audio.device().createSource();
        generation_ = audio.deviceGeneration();
        // A fresh voice has the device's defaults, so what was sent to the old one no longer
        // counts.
        sentVolume_ = sentPitch_ = -1;
        sentLoop_ = -1;
        audio.device().setClip(id_, clip_);
    }
    return &audio.device();
}

void AudioSource::push() {
    AudioDevice* d = voice();
    const AudioSystem& audio = world().system<AudioSystem>();
    float v = mute ? 0.0f : volume * audio.groupGain(music);
    if (v != sentVolume_)
        d->setVolume(id_, sentVolume_ = v);
    if (pitch != sentPitch_)
        d->setPitch(id_, sentPitch_ = pitch);
    if (static_cast<int>(loop) != sentLoop_)
        d->setLoop(id_, (sentLoop_ = loop) != 0);
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    clip_ = std::move(clip);
    voice()->setClip(id_, clip_);
}

void AudioSource::awake() {
    // A clip given through setClip() before this point wins over the asset path.
    if (!clipFile.path.empty() && !clip_)
        clip_ = world().system<AudioSystem>().clip(clipFile.path);
    voice()->setClip(id_, clip_);
}

void AudioSource::play() {
    // Settings go first, so the sound starts with the current volume and pitch instead of last
    // frame's.
    push();
    voice()->play(id_);
}

void AudioSource::stop() {
    // Without this guard, stopping a source that never played would create a voice for it.
    if (id_ != 0)
        voice()->stop(id_);
}

bool AudioSource::isPlaying() const {
    auto* audio = world().find<AudioSystem>();
    return id_ != 0 && audio && audio->deviceGeneration() == generation_ && audio->device().isPlaying(id_);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip_)
        play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::update() {
    // Field changes made by game code reach the device once per frame.
    if (id_ != 0)
        push();
}

void AudioSource::reflect(Fields& f) {
    f.field("clip", clipFile);
    ENG_FIELD(f, volume);
    ENG_FIELD(f, pitch);
    ENG_FIELD(f, loop);
    ENG_FIELD(f, playOnAwake);
    ENG_FIELD(f, mute);
    ENG_FIELD(f, music);
    f.op("Play", [this] { play(); });
    f.op("Stop", [this] { stop(); });
}

} // namespace eng
