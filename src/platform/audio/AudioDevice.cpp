/*
 * Tries OpenAL first and falls back to the silent device, logging the reason, so callers get a
 * working object either way. The clamps hold the volume and pitch bounds that both devices apply.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace eng {

std::unique_ptr<AudioDevice> AudioDevice::openDefault(Log& log) {
    std::string error;
    if (auto device = OpenAlDevice::open(error)) {
        log.line("audio: " + device->deviceName());
        return device;
    }
    log.line("audio: " + error + ", sound is off");
    return std::make_unique<NullAudioDevice>();
}

float AudioDevice::clampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

float AudioDevice::clampPitch(float pitch) { return std::clamp(pitch, 0.01f, 10.0f); }

} // namespace eng
