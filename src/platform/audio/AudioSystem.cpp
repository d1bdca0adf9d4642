/*
 * Owns the world's device and a cache of clips keyed by asset path. It starts on the silent device
 * and rejects null replacements, so device_ can be used without a check. Replacing the device
 * raises the generation number, which sources compare with their own to notice that their voices
 * are gone.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/scene/World.h"

namespace eng {

AudioSystem::AudioSystem(World& world) : world_(world), device_(std::make_unique<NullAudioDevice>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
    if (!device)
        return;
    // The volume lives in the device, so it is read before the old one is destroyed and carried
    // over to the new one.
    float volume = device_->listenerVolume();
    device_ = std::move(device);
    device_->setListenerVolume(volume);
    ++generation_;
}

void AudioSystem::addAssetRoot(std::filesystem::path root) { roots_.push_back(std::move(root)); }

std::shared_ptr<const AudioClip> AudioSystem::clip(const std::string& path) {
    auto it = clips_.find(path);
    // A hit may be a stored null from an earlier failure, which is returned without searching for
    // the file again.
    if (it != clips_.end())
        return it->second;
    std::shared_ptr<const AudioClip> loaded;
    std::filesystem::path file = findAssetFile(world_, path, roots_);
    if (file.empty()) {
        world_.log().line("sound not found: " + path);
    } else {
        AudioClipError error;
        loaded = AudioClip::loadWav(file, error);
        if (!loaded)
            world_.log().line("cannot read sound " + error.file + ": " + error.reason);
    }
    clips_[path] = loaded; // failures too, so each is reported once
    return loaded;
}

void AudioSystem::onInput(World& world) { device_->update(world.time().unscaledDeltaTime()); }

void registerAudioComponents(ComponentRegistry& registry) { registry.add<AudioSource>(); }

void AudioSystem::setGroupGain(bool music, float gain) {
    // NaN is the one value unequal to itself. It becomes 0 here because std::clamp would let it
    // through.
    gain = gain != gain ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
    (music ? musicGain_ : effectsGain_) = gain;
}

} // namespace eng
