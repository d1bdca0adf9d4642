#pragma once

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {

/// Plays one clip on the world's audio device. play() always starts from the beginning, cutting
/// off the sound if it is still playing. Disabling or deactivating stops it.
class AudioSource final : public Behaviour {
public:
    ENG_COMPONENT(AudioSource)
    ~AudioSource() override;

    /// The clip's asset path (a WAV file); setClip() sets a loaded clip directly.
    AssetRef clipFile{AssetKind::AudioClip, ""};
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    /// Music rather than an effect: scaled by the audio system's music gain instead of its effects gain.
    bool music = false;

    void setClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    void play();
    void stop();
    bool isPlaying() const;
    /// The device's voice for this source (0 before it first reaches the device).
    AudioSourceId voiceId() const { return id_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void reflect(Fields& f) override;

private:
    AudioDevice* voice();
    void push();

    std::shared_ptr<const AudioClip> clip_;
    AudioSourceId id_ = 0;
    uint64_t generation_ = 0;
    float sentVolume_ = -1, sentPitch_ = -1;
    int sentLoop_ = -1;
};

} // namespace eng
