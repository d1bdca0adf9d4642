/*
 * Drives the device directly, with no world around it, and moves its time forward with
 * update(seconds). A source is created, given a clip and then played. The tests check when playing
 * ends, how loop and pitch change that, and that calls without a clip or with an unknown source do
 * no harm.
 */
#include <gtest/gtest.h>

#include "platform/audio/NullAudioDevice.h"

namespace eng {
namespace {

// One second of silence at 1000 Hz: lengths in the tests read directly as seconds.
std::shared_ptr<const AudioClip> oneSecond() {
    return std::make_shared<const AudioClip>("s", 1000, 1, std::vector<int16_t>(1000, 0));
}

TEST(NullAudioDevice, PlayingEndsAfterTheClipLength) {
    NullAudioDevice device;
    AudioSourceId s = device.createSource();
    device.setClip(s, oneSecond());
    device.play(s);
    EXPECT_TRUE(device.isPlaying(s));
    device.update(0.6);
    EXPECT_TRUE(device.isPlaying(s));
    EXPECT_NEAR(device.playbackPosition(s), 0.6, 1e-9);
    // 0.6 + 0.4 reaches the full length exactly, and that already counts as ended.
    device.update(0.4);
    EXPECT_FALSE(device.isPlaying(s));
}

TEST(NullAudioDevice, PlayRestartsAPlayingSource) {
    NullAudioDevice device;
    AudioSourceId s = device.createSource();
    device.setClip(s, oneSecond());
    device.play(s);
    device.update(0.8);
    device.play(s);
    // Every play() counts, including one that restarts a source still playing.
    EXPECT_EQ(device.playCount(s), 2);
    EXPECT_DOUBLE_EQ(device.playbackPosition(s), 0.0);
    device.update(0.8); // 1.6 s after the first play, but only 0.8 into the restart
    EXPECT_TRUE(device.isPlaying(s));
}

TEST(NullAudioDevice, LoopKeepsPlayingUntilStopped) {
    NullAudioDevice device;
    AudioSourceId s = device.createSource();
    device.setClip(s, oneSecond());
    device.setLoop(s, true);
    device.play(s);
    // A single update may pass the end more than once: 2.25 s is two full rounds and 0.25 s of the
    // third.
    device.update(2.25);
    EXPECT_TRUE(device.isPlaying(s));
    EXPECT_NEAR(device.playbackPosition(s), 0.25, 1e-9);
    device.stop(s);
    EXPECT_FALSE(device.isPlaying(s));
    // Time that passes after a stop must not bring a looping source back.
    device.update(1);
    EXPECT_FALSE(device.isPlaying(s));
}

TEST(NullAudioDevice, PitchScalesPlaybackTime) {
    NullAudioDevice device;
    AudioSourceId s = device.createSource();
    device.setClip(s, oneSecond());
    device.setPitch(s, 2);
    device.play(s);
    // At pitch 2 the clip lasts 0.5 s, so this is just past its end.
    device.update(0.51);
    EXPECT_FALSE(device.isPlaying(s));
}

TEST(NullAudioDevice, NoClipOrUnknownSourceNeverPlays) {
    NullAudioDevice device;
    AudioSourceId s = device.createSource();
    device.play(s);
    EXPECT_FALSE(device.isPlaying(s));
    // No source has this id. The call must be ignored and must not create one.
    device.play(9999);
    EXPECT_FALSE(device.isPlaying(9999));
    device.setClip(s, oneSecond());
    // Playing now that a clip is set, so destroying the source is what ends it.
    device.play(s);
    device.destroySource(s);
    EXPECT_FALSE(device.isPlaying(s));
}

TEST(NullAudioDevice, ChangingTheClipStops) {
    NullAudioDevice device;
    AudioSourceId s = device.createSource();
    device.setClip(s, oneSecond());
    device.play(s);
    // The new clip is just like the old one, yet playback still stops, so a caller has to call
    // play() again after any change of clip.
    device.setClip(s, oneSecond());
    EXPECT_FALSE(device.isPlaying(s));
}

TEST(NullAudioDevice, VolumesAreClamped) {
    NullAudioDevice device;
    AudioSourceId s = device.createSource();
    device.setVolume(s, 1.5f);
    EXPECT_EQ(device.volume(s), 1.0f);
    // Volumes are held between 0 and 1, so a negative one becomes silence.
    device.setVolume(s, -1);
    EXPECT_EQ(device.volume(s), 0.0f);
    device.setListenerVolume(3);
    EXPECT_EQ(device.listenerVolume(), 1.0f);
}

} // namespace
} // namespace eng
