#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

class World;

/// The world's sound output: one device (the null device unless the program installs the OpenAL
/// one), the listener volume and the clips loaded by asset path. Advances the device by the
/// frame's real time at the input step. Reach it with world.system<AudioSystem>().
class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    /// Replaces the device; sources made on the old one are remade by their components when
    /// they next play.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }
    /// Bumped by setDevice, so sources know to remake their voices.
    uint64_t deviceGeneration() const { return generation_; }

    /// Master volume 0..1 (0 mutes everything).
    void setListenerVolume(float v) { device_->setListenerVolume(v); }
    float listenerVolume() const { return device_->listenerVolume(); }
    /// Gains 0..1 of the two groups of sources (effects, music); a source's volume is scaled by
    /// its group's gain when it next reaches the device (within the frame).
    void setGroupGain(bool music, float gain);
    float groupGain(bool music) const { return music ? musicGain_ : effectsGain_; }

    /// A WAV clip by asset path, loaded once; null (logged once) when missing or unreadable.
    std::shared_ptr<const AudioClip> clip(const std::string& path);
    /// Folders searched after the content library's asset folders.
    void addAssetRoot(std::filesystem::path root);

    void onInput(World& world) override;

private:
    World& world_;
    std::unique_ptr<AudioDevice> device_;
    uint64_t generation_ = 1;
    float effectsGain_ = 1, musicGain_ = 1;
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

class ComponentRegistry;
/// AudioSource.
void registerAudioComponents(ComponentRegistry& registry);

} // namespace eng
