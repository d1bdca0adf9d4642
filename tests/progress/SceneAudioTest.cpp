/*
 * Checks what the scene's music, clicks and ticks send to a null audio device, which records
 * volumes and play counts so that no sound hardware is needed. The fixture writes short sound
 * files to a temporary folder and builds the audio component from them. Tests then change the
 * settings through the store, the keys or a button, and read the device afterwards. A change
 * written to the store reaches the music's volume when the next frame runs.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "TempFolder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/SponsoredPanel.h"
#include "progress/SceneAudio.h"
#include "progress/SoundSettings.h"

using progress_test::ProgressTest;

namespace {

struct SceneAudioTest : ProgressTest {
    eng::test::TempFolder sounds;
    eng::AudioSystem& audio = world.system<eng::AudioSystem>();
    // Not owned here: the audio system holds the device, and this pointer only reads its records.
    eng::NullAudioDevice* device = nullptr;

    SceneAudioTest() {
        for (const char* name : {"music.wav", "click.wav", "tick.wav"}) {
            // 800 samples at 8000 a second make a tenth of a second, enough for a voice to start
            // while the files stay tiny.
            eng::AudioClip clip(name, 8000, 1, std::vector<int16_t>(800, 1000));
            eng::AudioClipError error;
            EXPECT_TRUE(clip.saveWav(sounds.path() / name, error)) << error.reason;
        }
        audio.addAssetRoot(sounds.path());
        auto d = std::make_unique<eng::NullAudioDevice>();
        // Taken before the move, which leaves the unique pointer empty.
        device = d.get();
        audio.setDevice(std::move(d));
        world.system<eng::InputSystem>();
    }

    // The fields are set on a template, which does not run, so the live copy has its clips and
    // volume from the start. The copy is what is returned, not the template.
    SceneAudio& sceneAudio(std::string switchKey = "") {
        eng::GameObject& go = world.createTemplateObject("Scene Audio");
        SceneAudio& a = go.addComponent<SceneAudio>();
        a.music.path = "music.wav";
        a.musicVolume = 0.5f;
        a.click.path = "click.wav";
        a.tick.path = "tick.wav";
        a.switchKey = std::move(switchKey);
        return *world.instantiate(go).getComponent<SceneAudio>();
    }

    // Asks the device and not the source, so the answer includes the stored levels and mute, not
    // just the source's own volume.
    float sent(const eng::AudioSource* s) const { return device->volume(s->voiceId()); }
    int plays(const eng::AudioSource* s) const { return device->playCount(s->voiceId()); }

    void press(eng::Key key) {
        world.system<eng::InputSystem>().input().push(eng::InputEvent::keyDown(key));
        tw.frames(1);
        world.system<eng::InputSystem>().input().push(eng::InputEvent::keyUp(key));
        tw.frames(1);
    }
};

} // namespace

// What reaches the device for the music loop (record 0.5) and the click (record 1).
TEST_F(SceneAudioTest, StoredLevelsMuteAndTheModesSwitchScaleWhatReachesTheDevice) {
    // A music or effects value of -1 means that the key is left out of the store; muted and sound
    // are written in each case.
    struct Case {
        int music, effects, muted;
        const char* sound; // the colour hop's switch
        float musicOut, clickOut;
    };
    // The music comes out at its own 0.5 times the stored level, the click at the level alone.
    // With 100 and 40 that is 0.5 and 0.4; 250 counts as 100 and -30 as 0. Mute or "Off" silences
    // both, whatever the levels.
    const Case cases[] = {
        {-1, -1, 0, "", 0.5f * 0.6f, 1.0f}, // nothing stored: the defaults
        {100, 40, 0, "On", 0.5f, 0.4f},
        {0, 100, 0, "", 0.0f, 1.0f},
        {250, -30, 0, "", 0.5f, 0.0f}, // out of range: clamped
        {80, 80, 1, "On", 0.0f, 0.0f},
        {80, 80, 0, "Off", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.effects) + " muted " +
                     std::to_string(c.muted) + " sound " + c.sound);
        // Clears the levels of the case before, or a case that leaves a key out would inherit
        // them.
        tw.store().deleteAll();
        if (c.music != -1)
            tw.store().setInt(SoundSettings::MusicVolumeKey, c.music);
        if (c.effects != -1)
            tw.store().setInt(SoundSettings::EffectsVolumeKey, c.effects);
        tw.store().setInt(SoundSettings::MutedKey, c.muted);
        tw.store().setString("sound", c.sound);
        SceneAudio& a = sceneAudio("sound");
        tw.frames(1);
        // The loop keeps running even at volume 0: silence is made by scaling, so the music is
        // there again as soon as it is unmuted.
        ASSERT_TRUE(a.musicSource()->isPlaying());
        EXPECT_TRUE(a.musicSource()->loop);
        EXPECT_NEAR(sent(a.musicSource()), c.musicOut, 1e-5);
        a.clickSource()->play();
        EXPECT_NEAR(sent(a.clickSource()), c.clickOut, 1e-5);
        // Removed before the next case, so that just one scene audio answers to the store at a
        // time.
        world.destroy(&a.gameObject());
        tw.frames(1);
    }
}

// The colour hop's switch and mute are one setting: off in one is off in the other.
TEST_F(SceneAudioTest, TheColourHopsSwitchAndMuteAreOneTruth) {
    tw.store().setString("sound", "Off");
    SceneAudio& a = sceneAudio();
    tw.frames(1);
    EXPECT_EQ(sent(a.musicSource()), 0.0f);
    // The number for mute was never written here; the word "Off" alone is enough to load as muted.
    EXPECT_TRUE(SoundSettings::load(tw.store()).muted);
    press(eng::Key::M); // unmutes both
    EXPECT_EQ(tw.store().getString("sound"), "On");
    EXPECT_EQ(tw.store().getInt(SoundSettings::MutedKey), 0);
    EXPECT_GT(sent(a.musicSource()), 0.0f);
    press(eng::Key::M);
    EXPECT_EQ(tw.store().getString("sound"), "Off");
}

TEST_F(SceneAudioTest, KeysMuteAndStepTheLevelsAndStoreThemAtOnce) {
    SceneAudio& a = sceneAudio();
    tw.frames(1);
    press(eng::Key::M);
    EXPECT_EQ(tw.store().getInt(SoundSettings::MutedKey), 1);
    EXPECT_EQ(sent(a.musicSource()), 0.0f);
    press(eng::Key::M);
    EXPECT_EQ(tw.store().getInt(SoundSettings::MutedKey), 0);
    press(eng::Key::F7);
    press(eng::Key::F9);
    EXPECT_EQ(tw.store().getInt(SoundSettings::MusicVolumeKey), SoundSettings::kDefaultMusic - 10);
    EXPECT_EQ(tw.store().getInt(SoundSettings::EffectsVolumeKey), SoundSettings::kDefaultEffects - 10);
    // One step down from 60 leaves 50, so the loop's own 0.5 is halved to 0.25.
    EXPECT_NEAR(sent(a.musicSource()), 0.5f * 0.5f, 1e-5);
    // From 90 the first press reaches 100 and the other two change nothing.
    for (int i = 0; i < 3; ++i)
        press(eng::Key::F10); // stops at 100
    EXPECT_EQ(tw.store().getInt(SoundSettings::EffectsVolumeKey), 100);
}

TEST_F(SceneAudioTest, EveryButtonClickSoundsAndASwitchFlippedByTheClickTakesHold) {
    SceneAudio& a = sceneAudio("sound");
    eng::GameObject& go = world.createObject("Toggle");
    eng::Button& button = go.addComponent<eng::Button>();
    // Writes to the store behind the component's back, so the component has to notice the change
    // by itself on the next frame.
    button.addListener([this] { tw.store().setString("sound", "Off"); });
    tw.frames(1);
    ASSERT_TRUE(button.click());
    // No frame has run since the click: the sound starts within the click itself.
    EXPECT_EQ(plays(a.clickSource()), 1);
    tw.frames(1);
    EXPECT_EQ(sent(a.musicSource()), 0.0f);
    button.interactable = false;
    // A button that can't be used reports false and makes no sound.
    EXPECT_FALSE(button.click());
    EXPECT_EQ(plays(a.clickSource()), 1);

    // Once the scene's audio is gone a click sounds nothing and reaches no dead component.
    world.destroy(&a.gameObject());
    tw.frames(1);
    button.interactable = true;
    // The component is destroyed by now, so only the button's answer is checked and the old
    // reference is left alone.
    EXPECT_TRUE(button.click());
}

TEST_F(SceneAudioTest, TheSponsoredCountDownTicksOncePerSecondShown) {
    eng::SponsoredPanel& panel = world.system<eng::SponsoredPanel>();
    SceneAudio& a = sceneAudio();
    panel.show("rewardedVideo", 3.0, [](eng::VideoResult) {});
    tw.frames(1);
    // A tick belongs to a change of the number shown, and the first number counts as one.
    EXPECT_EQ(plays(a.tickSource()), 1); // "3"
    tw.simulate(2.5);
    // About half a second is left, so "2" and "1" have each been shown. The end of the count adds
    // no tick, as the last check confirms.
    EXPECT_EQ(plays(a.tickSource()), 3); // "2", "1"
    tw.simulate(1.0);
    EXPECT_FALSE(panel.showing());
    EXPECT_EQ(plays(a.tickSource()), 3);
}
