#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioDevice.h"

namespace eng {

/// Sources on an OpenAL Soft device. Each clip is uploaded once into a buffer kept until the
/// device closes; sources keep their clip alive. Main thread only.
class OpenAlDevice final : public AudioDevice {
public:
    /// Opens the default device (or the named one); null with `error` set when none opens.
    /// Loads OpenAL on the first call; a machine without it gets null and the reason.
    static std::unique_ptr<OpenAlDevice> open(std::string& error, const std::string& deviceName = {});
    /// Whether OpenAL is in this process yet: not before a device is first opened.
    static bool libraryLoaded();
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    /// The device's own name, as OpenAL reports it.
    const std::string& deviceName() const { return name_; }

    bool audible() const override { return true; }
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

private:
    struct Impl;
    explicit OpenAlDevice(std::unique_ptr<Impl> impl, std::string name);
    unsigned bufferFor(const AudioClip& clip);

    std::unique_ptr<Impl> impl_;
    std::string name_;
    float listenerVolume_ = 1;
};

} // namespace eng
