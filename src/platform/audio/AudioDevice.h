#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace eng {

class Log;

/// A playback voice of a device; 0 is none. Valid until destroySource() or the device goes.
using AudioSourceId = uint32_t;

/// One output: sources that play clips, and a listener volume. OpenAL Soft behind a real device,
/// a silent state machine where there is none; both keep the same observable state.
/// Main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// The OpenAL device when one opens, else the null device; says which in the log.
    static std::unique_ptr<AudioDevice> openDefault(Log& log);

    /// Whether sound actually reaches an output.
    virtual bool audible() const = 0;

    virtual AudioSourceId createSource() = 0;
    virtual void destroySource(AudioSourceId id) = 0;

    /// A new clip stops the source. Null clears it.
    virtual void setClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip) = 0;
    /// 0..1; values outside are clamped.
    virtual void setVolume(AudioSourceId id, float volume) = 0;
    /// Playback rate factor, clamped to [0.01, 10]; 2 plays twice as fast and an octave up.
    virtual void setPitch(AudioSourceId id, float pitch) = 0;
    virtual void setLoop(AudioSourceId id, bool loop) = 0;
    /// Starts from the beginning of the clip; a playing source restarts. No clip: nothing happens.
    virtual void play(AudioSourceId id) = 0;
    virtual void stop(AudioSourceId id) = 0;
    virtual bool isPlaying(AudioSourceId id) const = 0;
    /// Seconds into the clip (at pitch 1 units); 0 when stopped.
    virtual double playbackPosition(AudioSourceId id) const = 0;

    /// Master volume for muting, 0..1.
    virtual void setListenerVolume(float volume) = 0;
    virtual float listenerVolume() const = 0;

    /// Advances device time by unscaled seconds. The null device ends finished clips here; the
    /// OpenAL device reads back its sources' state.
    virtual void update(double seconds) = 0;

protected:
    // One set of bounds for every device, so a value reads back alike whichever one plays it.
    static float clampVolume(float volume);
    static float clampPitch(float pitch);
};

} // namespace eng
