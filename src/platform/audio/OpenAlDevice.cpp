#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace eng {

struct OpenAlDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    std::unordered_map<AudioSourceId, Voice> voices;
    std::unordered_map<uint64_t, ALuint> buffers;
    AudioSourceId next = 1;

    const Voice* find(AudioSourceId id) const {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string& error, const std::string& deviceName) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!impl->device) {
        error = "no audio device";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        error = "cannot create an audio context";
        if (impl->context)
            alcDestroyContext(impl->context);
        alcCloseDevice(impl->device);
        return nullptr;
    }
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl), name ? name : "OpenAL"));
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}

OpenAlDevice::~OpenAlDevice() {
    alcMakeContextCurrent(impl_->context);
    for (auto& [id, v] : impl_->voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [id, buffer] : impl_->buffers)
        alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

AudioSourceId OpenAlDevice::createSource() {
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    AudioSourceId id = impl_->next++;
    impl_->voices[id] = Impl::Voice{source, nullptr};
    return id;
}

void OpenAlDevice::destroySource(AudioSourceId id) {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end())
        return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    impl_->voices.erase(it);
}

unsigned OpenAlDevice::bufferFor(const AudioClip& clip) {
    auto it = impl_->buffers.find(clip.id());
    if (it != impl_->buffers.end())
        return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.sampleRate());
    impl_->buffers[clip.id()] = buffer;
    return buffer;
}

void OpenAlDevice::setClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip) {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end())
        return;
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    if (clip && clip->frames() > 0)
        alSourcei(it->second.source, AL_BUFFER, static_cast<ALint>(bufferFor(*clip)));
    it->second.clip = std::move(clip);
}

void OpenAlDevice::setVolume(AudioSourceId id, float volume) {
    if (const Impl::Voice* v = impl_->find(id))
        alSourcef(v->source, AL_GAIN, clampVolume(volume));
}

void OpenAlDevice::setPitch(AudioSourceId id, float pitch) {
    if (const Impl::Voice* v = impl_->find(id))
        alSourcef(v->source, AL_PITCH, clampPitch(pitch));
}

void OpenAlDevice::setLoop(AudioSourceId id, bool loop) {
    if (const Impl::Voice* v = impl_->find(id))
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::play(AudioSourceId id) {
    const Impl::Voice* v = impl_->find(id);
    if (!v || !v->clip || v->clip->frames() == 0)
        return;
    // alSourcePlay on a playing source already rewinds; the explicit rewind keeps paused ones alike.
    alSourceRewind(v->source);
    alSourcePlay(v->source);
}

void OpenAlDevice::stop(AudioSourceId id) {
    if (const Impl::Voice* v = impl_->find(id))
        alSourceStop(v->source);
}

bool OpenAlDevice::isPlaying(AudioSourceId id) const {
    const Impl::Voice* v = impl_->find(id);
    if (!v)
        return false;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double OpenAlDevice::playbackPosition(AudioSourceId id) const {
    const Impl::Voice* v = impl_->find(id);
    if (!v || !isPlaying(id))
        return 0.0;
    ALfloat seconds = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlDevice::setListenerVolume(float volume) {
    listenerVolume_ = clampVolume(volume);
    alListenerf(AL_GAIN, listenerVolume_);
}

void OpenAlDevice::update(double) {
    // OpenAL mixes on its own thread; source states are read on demand.
}

} // namespace eng
