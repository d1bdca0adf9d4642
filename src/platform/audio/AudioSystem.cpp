#include "platform/audio/AudioSystem.h"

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
    float volume = device_->listenerVolume();
    device_ = std::move(device);
    device_->setListenerVolume(volume);
    ++generation_;
}

void AudioSystem::addAssetRoot(std::filesystem::path root) { roots_.push_back(std::move(root)); }

std::shared_ptr<const AudioClip> AudioSystem::clip(const std::string& path) {
    auto it = clips_.find(path);
    if (it != clips_.end())
        return it->second;
    std::vector<std::filesystem::path> roots;
    if (auto* content = world_.find<ContentLibrary>()) {
        roots.push_back(content->assets());
        roots.insert(roots.end(), content->extraAssetRoots().begin(), content->extraAssetRoots().end());
    }
    roots.insert(roots.end(), roots_.begin(), roots_.end());
    std::shared_ptr<const AudioClip> loaded;
    bool found = false;
    for (const auto& r : roots) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(r / path, ec))
            continue;
        found = true;
        AudioClipError error;
        loaded = AudioClip::loadWav(r / path, error);
        if (!loaded)
            world_.log().line("cannot read sound " + error.file + ": " + error.reason);
        break;
    }
    if (!found)
        world_.log().line("sound not found: " + path);
    clips_[path] = loaded; // failures too, so each is reported once
    return loaded;
}

void AudioSystem::onInput(World& world) { device_->update(world.time().unscaledDeltaTime()); }

void registerAudioComponents(ComponentRegistry& registry) { registry.add<AudioSource>(); }

} // namespace eng
