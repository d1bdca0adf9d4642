/*
 * Plays clips through OpenAL, with the library loaded at run time and reached only through a table
 * of function pointers. open() loads that table, then opens a device and makes a context current;
 * later AL calls act on that current context. Each voice id maps to one AL source, while sample
 * data sits in AL buffers shared by clip id and kept until the device closes. Calls with an
 * unknown id are ignored or return false or 0.
 */
#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <cstring>

namespace eng {

namespace {

// OpenAL Soft, and the sound libraries its back-ends pull in, are loaded when a run first opens
// a device rather than with the program: runs without sound (tests, checks, pictures) never map
// them, and a windowed run opens its device beside the window. Never unloaded: the library keeps
// threads of its own.
struct Al {
// The one list of functions in use: it is expanded once to declare the pointers and once to look
// them up, so a function added here gets both. A name the library lacks makes loading fail as a
// whole.
#define ENG_AL_FUNCTIONS(X)                                                                                       \
    X(alcOpenDevice) X(alcCreateContext) X(alcMakeContextCurrent) X(alcDestroyContext) X(alcCloseDevice)               \
    X(alcGetString) X(alGetError) X(alGenSources) X(alDeleteSources) X(alGenBuffers) X(alDeleteBuffers)                \
    X(alBufferData) X(alSourcei) X(alSourcef) X(alSourceStop) X(alSourceRewind) X(alSourcePlay) X(alGetSourcei)        \
    X(alGetSourcef) X(alListenerf)
// decltype takes each pointer's type from the AL headers without calling the function, so no
// link-time dependency on the library arises.
#define ENG_AL_MEMBER(name) decltype(&::name) name = nullptr;
    ENG_AL_FUNCTIONS(ENG_AL_MEMBER)
#undef ENG_AL_MEMBER
};

// The loaded library's functions, or null with `error` set; loaded once per process.
const Al* loadAl(std::string& error) {
    // Kept for the whole process, so later callers get the same reason although the lookup does
    // not run again.
    static std::string failure;
    // The initializer of a function-local static runs once, even with several threads calling. A
    // null result is remembered too, so a failed load is not retried.
    static const Al* const al = []() -> const Al* {
        // RTLD_NOW makes unresolved symbols fail here, where the failure can be reported, rather
        // than at a first call in mid-game. RTLD_LOCAL keeps the library's symbols from serving
        // later loaded ones.
        void* lib = dlopen(ENG_OPENAL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            failure = std::string("OpenAL is not installed (") + (why ? why : ENG_OPENAL_SONAME) + ")";
            return nullptr;
        }
        static Al table;
        bool complete = true;
// The address is copied bytewise because C++ does not guarantee a cast from an object pointer to a
// function pointer.
#define ENG_AL_BIND(name)                                                                                         \
    if (void* fn = dlsym(lib, #name))                                                                                  \
        std::memcpy(&table.name, &fn, sizeof fn);                                                                      \
    else                                                                                                               \
        complete = false;
        ENG_AL_FUNCTIONS(ENG_AL_BIND)
#undef ENG_AL_BIND
        if (!complete) {
            failure = std::string(ENG_OPENAL_SONAME) + " lacks functions this program uses";
            return nullptr;
        }
        return &table;
    }();
    if (!al)
        error = failure;
    return al;
}

#undef ENG_AL_FUNCTIONS

} // namespace

bool OpenAlDevice::libraryLoaded() {
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so asking does
    // not load it.
    void* lib = dlopen(ENG_OPENAL_SONAME, RTLD_LAZY | RTLD_NOLOAD);
    if (lib)
        dlclose(lib); // only the reference just taken
    return lib != nullptr;
}

// The device and context are raw handles that this struct does not release itself: ~OpenAlDevice()
// does, and open() must do so on its own failure paths.
struct OpenAlDevice::Impl {
    const Al* al = nullptr;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    struct Voice {
        ALuint source = 0;
        // Holds a reference to the clip for as long as it is set on this voice; play() checks it
        // for frames.
        std::shared_ptr<const AudioClip> clip;
    };
    std::unordered_map<AudioSourceId, Voice> voices;
    // Keyed by AudioClip::id(), so several voices playing one clip share a single upload.
    // Destroying a voice leaves its buffer here for the next user.
    std::unordered_map<uint64_t, ALuint> buffers;
    AudioSourceId next = 1;

    const Voice* find(AudioSourceId id) const {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string& error, const std::string& deviceName) {
    const Al* al = loadAl(error);
    if (!al)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->al = al;
    // A null name asks OpenAL for its default device.
    impl->device = al->alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!impl->device) {
        error = "OpenAL opened no output device";
        return nullptr;
    }
    impl->context = al->alcCreateContext(impl->device, nullptr);
    // Either step can fail, so the context may or may not exist at this point. If it does, it has
    // to go before the device it was created on.
    if (!impl->context || !al->alcMakeContextCurrent(impl->context)) {
        error = "cannot create an audio context";
        if (impl->context)
            al->alcDestroyContext(impl->context);
        al->alcCloseDevice(impl->device);
        return nullptr;
    }
    const ALCchar* name = al->alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl), name ? name : "OpenAL"));
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}

OpenAlDevice::~OpenAlDevice() {
    // AL calls act on the current context, so this one is made current first. Sources go before
    // buffers, because a buffer still attached to a source cannot be deleted. The context is then
    // released before it is destroyed, and the device closes last.
    impl_->al->alcMakeContextCurrent(impl_->context);
    for (auto& [id, v] : impl_->voices) {
        impl_->al->alSourceStop(v.source);
        impl_->al->alDeleteSources(1, &v.source);
    }
    for (auto& [id, buffer] : impl_->buffers)
        impl_->al->alDeleteBuffers(1, &buffer);
    impl_->al->alcMakeContextCurrent(nullptr);
    impl_->al->alcDestroyContext(impl_->context);
    impl_->al->alcCloseDevice(impl_->device);
}

AudioSourceId OpenAlDevice::createSource() {
    ALuint source = 0;
    // OpenAL holds an error until it is read. Reading it here discards an older one that would
    // otherwise be taken for a failure of alGenSources.
    impl_->al->alGetError();
    impl_->al->alGenSources(1, &source);
    // 0 means no voice was made; ids handed out start at 1.
    if (impl_->al->alGetError() != AL_NO_ERROR)
        return 0;
    AudioSourceId id = impl_->next++;
    impl_->voices[id] = Impl::Voice{source, nullptr};
    return id;
}

void OpenAlDevice::destroySource(AudioSourceId id) {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end())
        return;
    impl_->al->alSourceStop(it->second.source);
    impl_->al->alDeleteSources(1, &it->second.source);
    impl_->voices.erase(it);
}

// Uploads a clip's samples on first use and returns the cached buffer afterwards. Clips do not
// change once shared, so the copy stays valid.
unsigned OpenAlDevice::bufferFor(const AudioClip& clip) {
    auto it = impl_->buffers.find(clip.id());
    if (it != impl_->buffers.end())
        return it->second;
    ALuint buffer = 0;
    impl_->al->alGenBuffers(1, &buffer);
    // The size is in bytes, not samples or frames: one second of 44100 Hz stereo is 88200 samples,
    // or 176400 bytes.
    impl_->al->alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.sampleRate());
    impl_->buffers[clip.id()] = buffer;
    return buffer;
}

void OpenAlDevice::setClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip) {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end())
        return;
    // OpenAL refuses to change the buffer of a playing source, so the stop comes first. Buffer 0
    // then detaches the old clip, and a null or empty new one leaves it that way.
    impl_->al->alSourceStop(it->second.source);
    impl_->al->alSourcei(it->second.source, AL_BUFFER, 0);
    if (clip && clip->frames() > 0)
        impl_->al->alSourcei(it->second.source, AL_BUFFER, static_cast<ALint>(bufferFor(*clip)));
    // The move comes last, since the lines above still read the clip through this pointer.
    it->second.clip = std::move(clip);
}

void OpenAlDevice::setVolume(AudioSourceId id, float volume) {
    if (const Impl::Voice* v = impl_->find(id))
        impl_->al->alSourcef(v->source, AL_GAIN, clampVolume(volume));
}

void OpenAlDevice::setPitch(AudioSourceId id, float pitch) {
    if (const Impl::Voice* v = impl_->find(id))
        impl_->al->alSourcef(v->source, AL_PITCH, clampPitch(pitch));
}

void OpenAlDevice::setLoop(AudioSourceId id, bool loop) {
    if (const Impl::Voice* v = impl_->find(id))
        impl_->al->alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::play(AudioSourceId id) {
    const Impl::Voice* v = impl_->find(id);
    if (!v || !v->clip || v->clip->frames() == 0)
        return;
    // alSourcePlay on a playing source already rewinds; the explicit rewind keeps paused ones alike.
    impl_->al->alSourceRewind(v->source);
    impl_->al->alSourcePlay(v->source);
}

void OpenAlDevice::stop(AudioSourceId id) {
    if (const Impl::Voice* v = impl_->find(id))
        impl_->al->alSourceStop(v->source);
}

bool OpenAlDevice::isPlaying(AudioSourceId id) const {
    const Impl::Voice* v = impl_->find(id);
    if (!v)
        return false;
    ALint state = 0;
    // The state is asked of OpenAL each time, so a sound that has run out shows as stopped without
    // waiting for update().
    impl_->al->alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double OpenAlDevice::playbackPosition(AudioSourceId id) const {
    const Impl::Voice* v = impl_->find(id);
    // Checking isPlaying() first makes a finished or stopped source report 0 whatever offset
    // OpenAL holds for it.
    if (!v || !isPlaying(id))
        return 0.0;
    ALfloat seconds = 0;
    impl_->al->alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlDevice::setListenerVolume(float volume) {
    // The clamped value is stored as well as sent, so it can be read back without asking OpenAL.
    listenerVolume_ = clampVolume(volume);
    impl_->al->alListenerf(AL_GAIN, listenerVolume_);
}

void OpenAlDevice::update(double) {
    // OpenAL mixes on its own thread; source states are read on demand.
}

} // namespace eng
