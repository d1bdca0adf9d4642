/*
 * Plays sources in a test world and checks when they count as playing, which settings reach the
 * device, and how AudioSystem finds clips by path. Playback follows the world's frames of 1/60 s
 * and not the real clock, so the tests count frames to stand just before or just after a clip's
 * end.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/scene/GameObject.h"

namespace eng {
namespace {

using test::TestWorld;

// 500 silent samples at 1000 Hz last 0.5 s, which is 30 frames.
std::shared_ptr<const AudioClip> halfSecond() {
    return std::make_shared<const AudioClip>("h", 1000, 1, std::vector<int16_t>(500, 0));
}

TEST(AudioSource, PlayRestartsAndTheClipEndsOnFrameTime) {
    TestWorld tw;
    auto& src = tw->createObject("Sfx").addComponent<AudioSource>();
    src.setClip(halfSecond());
    src.play();
    EXPECT_TRUE(src.isPlaying());
    tw.frames(20); // 1/3 s
    src.play();
    tw.frames(20);
    EXPECT_TRUE(src.isPlaying()); // 2/3 s after the first play, 1/3 s after the restart
    // Makes 32 frames since the restart, just past the clip's 30.
    tw.frames(12);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, LoopKeepsPlayingUntilStoppedAndDisablingStops) {
    TestWorld tw;
    auto& go = tw->createObject("Jet");
    auto& src = go.addComponent<AudioSource>();
    src.setClip(halfSecond());
    src.loop = true;
    src.play();
    // Two seconds, four times the clip's length.
    tw.frames(120);
    EXPECT_TRUE(src.isPlaying());
    src.stop();
    EXPECT_FALSE(src.isPlaying());
    // Started again so that switching the object off is what stops it, not the stop() above.
    src.play();
    go.setActive(false);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, PlaysOnActivationAtItsPitch) {
    TestWorld tw;
    auto& go = tw->createObject("Music");
    // Switched off during the setup, so that clip, volume and pitch are in place when activation
    // starts the sound.
    go.setActive(false);
    auto& src = go.addComponent<AudioSource>();
    src.setClip(halfSecond());
    src.volume = 0.25f;
    src.pitch = 2;
    go.setActive(true); // playOnAwake defaults on
    EXPECT_TRUE(src.isPlaying());
    // Pitch 2 halves the 0.5-s clip.
    tw.frames(14);
    EXPECT_TRUE(src.isPlaying());
    // The shortened clip lasts 0.25 s or 15 frames, so it plays at 14 and has ended at 16.
    tw.frames(2);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, VolumePitchAndMuteAreSentToTheDevice) {
    TestWorld tw;
    auto device = std::make_unique<NullAudioDevice>();
    // Kept because ownership moves to the audio system on the next line. The pointer is good only
    // while that system holds the device.
    NullAudioDevice* dev = device.get();
    // Must come before the source plays, or its voice would not be the first on this device.
    tw->system<AudioSystem>().setDevice(std::move(device));
    auto& src = tw->createObject("S").addComponent<AudioSource>();
    src.setClip(halfSecond());
    src.volume = 0.5f;
    src.pitch = 1.5f;
    src.play();
    AudioSourceId id = 1; // the first voice of a fresh device
    EXPECT_EQ(dev->volume(id), 0.5f);
    EXPECT_EQ(dev->pitch(id), 1.5f);
    src.mute = true;
    // A change made during playback reaches the device with the next frame.
    tw.frames(1);
    EXPECT_EQ(dev->volume(id), 0.0f);
    // Still one, so muting did not restart the voice.
    EXPECT_EQ(dev->playCount(id), 1);
}

TEST(AudioSystem, MissingClipIsLoggedOnceAndPlaysNothing) {
    TestWorld tw;
    auto& audio = tw->system<AudioSystem>();
    EXPECT_EQ(audio.clip("sounds/none.wav"), nullptr);
    // Asked for twice on purpose: the second failure must not add another log line.
    EXPECT_EQ(audio.clip("sounds/none.wav"), nullptr);
    EXPECT_EQ(tw->log().count("sound not found: sounds/none.wav"), 1);
    auto& src = tw->createObject("S").addComponent<AudioSource>();
    src.play();
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSystem, GeneratedEffectsLoadFromAnExtraRoot) {
    TestWorld tw;
    auto& audio = tw->system<AudioSystem>();
    audio.addAssetRoot(BLITZORB_GENERATED_DIR);
    for (const char* name : {"jump", "coin", "thrust", "laser_shot", "laser_shot2", "land", "death", "click"}) {
        auto clip = audio.clip(std::string("sounds/") + name + ".wav");
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length(), 0.02) << name;
        int peak = 0;
        for (int16_t s : clip->samples())
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // About 30 percent of the 16-bit range, which rules out a silent or very faint file.
        EXPECT_GT(peak, 10000) << name;
    }
}

} // namespace
} // namespace eng
