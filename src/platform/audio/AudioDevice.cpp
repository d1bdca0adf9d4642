#include "platform/audio/AudioDevice.h"

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"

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

} // namespace eng
