/*
 * Simulates playback without output by keeping a voice record per id and moving its position
 * forward in update(). Setting a clip, playing and stopping all reset the position to 0. Calls
 * with an unknown id, 0 included, do nothing or return a zero value.
 */
#include "platform/audio/NullAudioDevice.h"

#include <cmath>

namespace eng {

AudioSourceId NullAudioDevice::createSource() {
    // Ids count up instead of being recycled, so an id kept after destroySource() finds no voice
    // rather than someone else's.
    AudioSourceId id = next_++;
    voices_[id] = Voice{};
    return id;
}

void NullAudioDevice::destroySource(AudioSourceId id) { voices_.erase(id); }

const NullAudioDevice::Voice* NullAudioDevice::find(AudioSourceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

NullAudioDevice::Voice* NullAudioDevice::find(AudioSourceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioDevice::setClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip) {
    if (Voice* v = find(id)) {
        v->clip = std::move(clip);
        v->playing = false;
        v->position = 0;
    }
}

void NullAudioDevice::setVolume(AudioSourceId id, float volume) {
    if (Voice* v = find(id))
        v->volume = clampVolume(volume);
}

void NullAudioDevice::setPitch(AudioSourceId id, float pitch) {
    if (Voice* v = find(id))
        v->pitch = clampPitch(pitch);
}

void NullAudioDevice::setLoop(AudioSourceId id, bool loop) {
    if (Voice* v = find(id))
        v->loop = loop;
}

void NullAudioDevice::play(AudioSourceId id) {
    Voice* v = find(id);
    // Refusing a missing or empty clip keeps the rule update() relies on: a playing voice has a
    // clip with frames.
    if (!v || !v->clip || v->clip->frames() == 0)
        return;
    v->playing = true;
    v->position = 0;
    ++v->plays;
}

void NullAudioDevice::stop(AudioSourceId id) {
    if (Voice* v = find(id)) {
        v->playing = false;
        v->position = 0;
    }
}

bool NullAudioDevice::isPlaying(AudioSourceId id) const {
    const Voice* v = find(id);
    return v && v->playing;
}

double NullAudioDevice::playbackPosition(AudioSourceId id) const {
    const Voice* v = find(id);
    return v && v->playing ? v->position : 0.0;
}

void NullAudioDevice::setListenerVolume(float volume) { listenerVolume_ = clampVolume(volume); }

void NullAudioDevice::update(double seconds) {
    if (seconds <= 0)
        return;
    for (auto& [id, v] : voices_) {
        if (!v.playing)
            continue;
        // The clip cannot be null here, since play() requires one and setClip() stops the voice.
        double length = v.clip->length();
        // The position is in clip seconds, so pitch scales the step. For a 2 s clip at pitch 1.5,
        // an update of 2 s from the start reaches 3: a looping voice goes on at 1, any other
        // stops.
        v.position += seconds * v.pitch;
        if (v.position < length)
            continue;
        if (v.loop) {
            // fmod also covers a step that spans several loops, where one subtraction would leave
            // the position past the end.
            v.position = std::fmod(v.position, length);
        } else {
            v.playing = false;
            v.position = 0;
        }
    }
}

int NullAudioDevice::playCount(AudioSourceId id) const {
    const Voice* v = find(id);
    return v ? v->plays : 0;
}

// Returns the clamped value that was stored, not the one passed in.
float NullAudioDevice::volume(AudioSourceId id) const {
    const Voice* v = find(id);
    return v ? v->volume : 0.0f;
}

float NullAudioDevice::pitch(AudioSourceId id) const {
    const Voice* v = find(id);
    return v ? v->pitch : 0.0f;
}

} // namespace eng
