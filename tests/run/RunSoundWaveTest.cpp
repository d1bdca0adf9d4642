// A short run of the real scene heard through OpenAL Soft's wave device: every effect the scene
// starts is audible in the recording where it starts, the stored music level brings the loop in,
// and mute silences all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/services/HeadlessRewardedVideo.h"
#include "platform/store/KeyValueStore.h"
#include "progress/AudioManager.h"
#include "progress/GameManager.h"
#include "progress/SoundSettings.h"
#include "progress/StoredKeys.h"
#include "run/AutoPlayer.h"
#include "run/RunComponents.h"

namespace {

using Clock = std::chrono::steady_clock;

// One moment when a source went from silent to playing. `at` runs on the same clock as the
// recording, so it serves directly as an offset into the wav.
struct Start {
    std::string name;
    double at; // seconds since the device opened
};

// `starts` and `wasPlaying` live across calls of play(), so a sound that rings on from one call
// into the next is not noted as a second start.
struct RunSoundWave : ::testing::Test {
    eng::test::TempFolder data;
    eng::World world{{.seed = 3, .fixedFrameDelta = 1.0 / 60.0, .logToStderr = false}};
    Clock::time_point opened;
    std::vector<Start> starts;
    std::vector<bool> wasPlaying;

    // Means something only once `opened` is set, right after the device is in place.
    double now() const { return std::chrono::duration<double>(Clock::now() - opened).count(); }

    // Frames paced to the wall clock: the wave device mixes in real time.
    void play(double seconds) {
        const double end = now() + seconds;
        // About 1/60 s, the same as the world's fixed frame delta, so game time and recorded time
        // advance together: play(4.0) runs about 240 frames.
        const auto frame = std::chrono::microseconds(16667);
        auto next = Clock::now();
        while (now() < end) {
            world.frame();
            AudioManager* m = AudioManager::Find(world);
            if (m) {
                // Grown entries begin as not playing, so a sound already on when it is first
                // looked at still counts as a start.
                wasPlaying.resize(m->sounds.size(), false);
                for (size_t i = 0; i < m->sounds.size(); ++i) {
                    const bool on = m->sounds[i].source && m->sounds[i].source->isPlaying();
                    // Only the change from off to on is noted; a sound retriggered while its
                    // source still plays adds no entry.
                    if (on && !wasPlaying[i])
                        starts.push_back({m->sounds[i].name, now()});
                    wasPlaying[i] = on;
                }
            }
            // The deadline moves by a fixed step, not from the current time, so after a slow frame
            // the next ones run without sleeping until the pace is caught up.
            next += frame;
            std::this_thread::sleep_until(next);
        }
    }

    // Down and up each get their own frame. These two frames are not watched for starts.
    void press(eng::Key key) {
        world.system<eng::InputSystem>().input().push(eng::InputEvent::keyDown(key));
        world.frame();
        world.system<eng::InputSystem>().input().push(eng::InputEvent::keyUp(key));
        world.frame();
    }
};

// Root mean square of the samples between two times in seconds, all channels together. The window
// is cut to the clip, and an empty one gives -1, which no real level can be.
double rms(const eng::AudioClip& clip, double from, double to) {
    const auto rate = static_cast<double>(clip.sampleRate());
    const size_t ch = static_cast<size_t>(clip.channels());
    // Truncated to whole frames before multiplying by the channels, so the window never begins in
    // the middle of a frame.
    const size_t a = static_cast<size_t>(std::max(0.0, from) * rate) * ch;
    const size_t b = std::min(clip.samples().size(), static_cast<size_t>(std::max(0.0, to) * rate) * ch);
    if (b <= a)
        return -1;
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += static_cast<double>(clip.samples()[i]) * clip.samples()[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

} // namespace

// One recording holds three stretches on one clock: about four seconds of effects, one of music
// and one muted. Levels are measured only after the device is closed.
TEST_F(RunSoundWave, EffectsAreHeardWhereTheyStartMusicComesInAndMuteSilences) {
    const auto out = data.path() / "run.wav";
    const auto conf = data.path() / "alsoft.conf";
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // on disk before the device is opened.
    std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n[wave]\nfile="
                        << out.string() << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);

    auto& store = world.provide(std::make_unique<eng::KeyValueStore>(data.path() / "prefs", world.log()));
    store.setInt(StoredKeys::ItsLeveln, 0);
    store.setInt(SoundSettings::MusicVolumeKey, 0); // effects alone at first
    world.provide<eng::RewardedVideo>(std::make_unique<eng::HeadlessRewardedVideo>(
        *eng::HeadlessRewardedVideo::parseMode("ready"), world.log()));
    eng::ComponentRegistry registry;
    eng::Application::registerEngineComponents(registry);
    registerRunComponents(registry);
    world.system<eng::InputSystem>();
    ASSERT_TRUE(eng::installContent(world, BLITZORB_TEST_ASSETS, registry).empty());
    world.find<eng::ContentLibrary>()->addAssetRoot(BLITZORB_GENERATED_DIR);
    GameManager::UseStore(&store);

    std::string error;
    auto device = eng::OpenAlDevice::open(error);
    if (!device)
        GTEST_SKIP() << "no wave device: " << error;
    eng::AudioSystem& audio = world.system<eng::AudioSystem>();
    audio.setDevice(std::move(device));
    // Taken right beside the device's opening: a gap here would shift every window measured in the
    // wav.
    opened = Clock::now();

    eng::GameObject& holder = world.createObject("AutoPlayer");
    world.dontDestroyOnLoad(holder);
    holder.addComponent<AutoPlayer>().runs = 1;
    world.loadScene("Run");
    ASSERT_TRUE(world.applySceneLoad());

    play(4.0);
    const double effectsEnd = now();
    store.setInt(SoundSettings::MusicVolumeKey, 90);
    press(eng::Key::F8); // to 100 %, through the keys as a player would
    const double musicFrom = now();
    play(1.0);
    const double musicTo = now();
    press(eng::Key::M);
    const double mutedFrom = now() + 0.1; // what was mixed before the mute drains
    play(1.0);
    const double mutedTo = now();
    audio.setDevice(std::make_unique<eng::NullAudioDevice>()); // closing finishes the file

    eng::AudioClipError readError;
    auto wav = eng::AudioClip::loadWav(out, readError);
    ASSERT_TRUE(wav) << readError.reason;
    // Also keeps the muted window from being empty: it lasts about 0.9 s, so at least some 0.4 s
    // of it is in the file.
    ASSERT_GT(wav->length(), mutedTo - 0.5);

    // The run makes itself heard: its jumps and coins at least.
    std::vector<std::string> names;
    for (const Start& s : starts)
        if (s.at < effectsEnd && std::find(names.begin(), names.end(), s.name) == names.end())
            names.push_back(s.name);
    for (const char* expected : {"Jump", "Coin_Collect"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " never started";
    int checked = 0;
    for (const Start& s : starts) {
        // The window below lasts 0.15 s, so a start this close to the end could be measured with
        // music in it. With the end at 4.0, a start at 3.79 is checked up to 3.94 and one at 3.81
        // is skipped.
        if (s.at >= effectsEnd - 0.2)
            continue;
        SCOPED_TRACE(s.name + " at " + std::to_string(s.at) + " s");
        // The device's own latency is a few tens of milliseconds.
        EXPECT_GT(rms(*wav, s.at, s.at + 0.15), 150.0);
        ++checked;
    }
    // Without this the loop could pass having measured nothing.
    EXPECT_GE(checked, 3);
    EXPECT_GT(rms(*wav, musicFrom + 0.1, musicTo), 300.0) << "the music loop at 100 %";
    EXPECT_LT(rms(*wav, mutedFrom, mutedTo), 2.0) << "muted";
}
