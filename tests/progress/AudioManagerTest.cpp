#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "TempFolder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "progress/AudioManager.h"

using progress_test::ProgressTest;

namespace {

struct AudioManagerTest : ProgressTest {
    eng::test::TempFolder sounds;
    eng::AudioSystem& audio = world.system<eng::AudioSystem>();

    AudioManagerTest() {
        // One-second clips, distinct by name, in a folder the audio system searches.
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            eng::AudioClip clip(name, 8000, 1, std::vector<int16_t>(8000, 1000));
            eng::AudioClipError error;
            EXPECT_TRUE(clip.saveWav(sounds.path() / name, error)) << error.reason;
        }
        audio.addAssetRoot(sounds.path());
    }

    static Sound record(std::string name, std::string clip, bool loop = false, float volume = 1, float pitch = 1) {
        Sound s;
        s.name = std::move(name);
        s.clip.path = std::move(clip);
        s.volume = volume;
        s.pitch = pitch;
        s.loop = loop;
        return s;
    }

    /// A manager whose records are set before it wakes, as a scene file does.
    AudioManager& manager(std::vector<Sound> records) {
        eng::GameObject& go = world.createTemplateObject("Sounds");
        go.addComponent<AudioManager>().sounds = std::move(records);
        return *world.instantiate(go).getComponent<AudioManager>();
    }

    bool playing(const AudioManager& m, size_t i) const { return m.sounds[i].source->isPlaying(); }
};

} // namespace

TEST_F(AudioManagerTest, EachRecordGetsItsOwnConfiguredSourceOnTheManagersObject) {
    Sound quiet = record("Walking", "b.wav", true, 0.25f, 0.5f);
    quiet.playOnAwake = true;
    AudioManager& m = manager({record("Jump", "a.wav"), quiet, record("Odd", "c.wav", false, 3.0f, 9.0f)});
    auto sources = m.getComponents<eng::AudioSource>();
    ASSERT_EQ(sources.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m.sounds[i].source.get(), sources[i]);
    EXPECT_EQ(sources[0]->clip()->name(), "a");
    EXPECT_EQ(sources[1]->clip()->name(), "b");
    EXPECT_FLOAT_EQ(sources[1]->volume, 0.25f);
    EXPECT_FLOAT_EQ(sources[1]->pitch, 0.5f);
    EXPECT_TRUE(sources[1]->loop);
    EXPECT_TRUE(sources[1]->playOnAwake);
    // Edited ranges hold even when a scene sets a value outside them.
    EXPECT_FLOAT_EQ(sources[2]->volume, 1.0f);
    EXPECT_FLOAT_EQ(sources[2]->pitch, 3.0f);
    // The flag is copied for the next activation; nothing plays on creation.
    for (auto* s : sources)
        EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioManagerTest, PlayTakesTheFirstRecordOfANameAndRestartsIt) {
    AudioManager& m = manager({record("Jump", "a.wav"), record("Jump", "b.wav"), record("Coin_Collect", "c.wav")});
    m.Play("Jump");
    EXPECT_TRUE(playing(m, 0));
    EXPECT_FALSE(playing(m, 1)); // a second record of the name is never played

    world.runSeconds(0.5);
    m.Play("Coin_Collect"); // another name sounds alongside
    EXPECT_TRUE(playing(m, 0));
    EXPECT_TRUE(playing(m, 2));

    world.runSeconds(0.4);
    m.Play("Jump"); // cut off and started again, not layered
    world.runSeconds(0.7);
    EXPECT_TRUE(playing(m, 0));  // 0.7 s into a restarted 1-s clip
    EXPECT_FALSE(playing(m, 2)); // 1.1 s: finished
    world.runSeconds(0.4);
    EXPECT_FALSE(playing(m, 0));
    EXPECT_FALSE(playing(m, 1));
}

TEST_F(AudioManagerTest, ALoopingRecordKeepsSoundingAfterItsClipEnds) {
    AudioManager& m = manager({record("Walking", "a.wav", true), record("Jump", "b.wav")});
    m.Play("Walking");
    m.Play("Jump");
    world.runSeconds(2.5);
    EXPECT_TRUE(playing(m, 0));
    EXPECT_FALSE(playing(m, 1));
}

TEST_F(AudioManagerTest, UnknownNamesAndMissingManagersPlayNothingAndLetTheCallerGoOn) {
    AudioManager::PlayIn(world, "Jump"); // no manager yet
    AudioManager& m = manager({record("Jump", "a.wav")});
    m.Play("jump"); // names are case-sensitive
    EXPECT_FALSE(playing(m, 0));
    EXPECT_TRUE(world.log().contains("Sound: jump not found!"));

    // Callers reach the first active manager of the scene on each call.
    eng::GameObject& off = world.createTemplateObject("Off");
    off.setActive(false);
    off.addComponent<AudioManager>().sounds = {record("Jump", "b.wav")};
    world.instantiate(off);
    EXPECT_EQ(AudioManager::Find(world), &m);
    AudioManager::PlayIn(world, "Jump");
    EXPECT_TRUE(playing(m, 0));
    m.gameObject().setActive(false);
    EXPECT_EQ(AudioManager::Find(world), nullptr);
}
