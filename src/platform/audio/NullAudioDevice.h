#pragma once

#include <unordered_map>

#include "platform/audio/AudioDevice.h"

namespace eng {

/// Plays nothing but keeps every source's state as a real device would: a non-looping source stops
/// being "playing" once its clip's length (divided by pitch) of update() time has passed.
class NullAudioDevice final : public AudioDevice {
public:
    bool audible() const override { return false; }
    AudioSourceId createSource() override;
    void destroySource(AudioSourceId id) override;
    void setClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip) override;
    void setVolume(AudioSourceId id, float volume) override;
    void setPitch(AudioSourceId id, float pitch) override;
    void setLoop(AudioSourceId id, bool loop) override;
    void play(AudioSourceId id) override;
    void stop(AudioSourceId id) override;
    bool isPlaying(AudioSourceId id) const override;
    double playbackPosition(AudioSourceId id) const override;
    void setListenerVolume(float volume) override;
    float listenerVolume() const override { return listenerVolume_; }
    void update(double seconds) override;

    /// How many times play() started a source, for tests that count restarts.
    int playCount(AudioSourceId id) const;
    float volume(AudioSourceId id) const;
    float pitch(AudioSourceId id) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1, pitch = 1;
        bool loop = false, playing = false;
        double position = 0;
        int plays = 0;
    };
    const Voice* find(AudioSourceId id) const;
    Voice* find(AudioSourceId id);

    std::unordered_map<AudioSourceId, Voice> voices_;
    AudioSourceId next_ = 1;
    float listenerVolume_ = 1;
};

} // namespace eng
