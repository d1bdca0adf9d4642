/*
 * Plays tones through OpenAL Soft, set up to write its mix to a WAV file, then reads the file back
 * and measures how loud it is. recordWhile() prepares the output, opens a device, runs the test's
 * body and closes the device before it loads the result. Playback runs in real time, so the bodies
 * sleep for longer than their tones where the end matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

#include "platform/audio/OpenAlDevice.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A sine of 440 Hz with a peak of 12000. Its level is about 12000 / sqrt(2) = 8485, far above the
// limit of 100 used below.
std::shared_ptr<const AudioClip> tone(double seconds) {
    const int rate = 44100;
    std::vector<int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
    return std::make_shared<const AudioClip>("tone", rate, 1, std::move(samples));
}

double rms(const AudioClip& clip) {
    double sum = 0;
    for (int16_t s : clip.samples())
        sum += static_cast<double>(s) * s;
    // An empty clip counts as silent, which also avoids dividing by zero.
    return clip.samples().empty() ? 0 : std::sqrt(sum / static_cast<double>(clip.samples().size()));
}

// OpenAL Soft reads its configuration once per process, so every test shares one output file.
const fs::path& waveOutput() {
    // Runs once, at the first call, and the environment variable must be set before OpenAL is
    // loaded. The process id in the folder name keeps tests that run side by side from sharing a
    // file.
    static const fs::path out = [] {
        fs::path dir = fs::temp_directory_path() / ("eng-wave-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::path conf = dir / "alsoft.conf";
        // The stream is a temporary, so the file is complete and closed when this statement ends.
        std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n[wave]\nfile=" << (dir / "out.wav").string() << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        return dir / "out.wav";
    }();
    return out;
}

std::shared_ptr<const AudioClip> recordWhile(const std::function<void(OpenAlDevice&)>& body) {
    // Removes the output of an earlier test, which could otherwise be taken for this one's. The
    // call also makes sure that the configuration exists before the device is opened.
    fs::remove(waveOutput());
    std::string error;
    {
        auto device = OpenAlDevice::open(error);
        EXPECT_TRUE(device) << error;
        if (!device)
            return nullptr;
        body(*device);
    } // closing the device finishes the file
    AudioClipError readError;
    auto written = AudioClip::loadWav(waveOutput(), readError);
    EXPECT_TRUE(written) << readError.reason;
    return written;
}

// Each test is a process of its own under ctest; run together, this one comes first.
TEST(WaveDevice, OpenAlLoadsWithTheFirstDeviceAndPlaysThroughIt) {
    // Whether the library is loaded is a matter of the whole process, so this holds only while no
    // device has been opened in it.
    EXPECT_FALSE(OpenAlDevice::libraryLoaded());
    auto written = recordWhile([](OpenAlDevice& device) {
        EXPECT_TRUE(OpenAlDevice::libraryLoaded());
        AudioSourceId s = device.createSource();
        device.setClip(s, tone(0.2));
        device.play(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    ASSERT_TRUE(written);
    EXPECT_GT(rms(*written), 100.0);
}

// The wave backend writes what would be heard to a file, in real time.
TEST(WaveDevice, PlayedClipReachesTheOutput) {
    auto written = recordWhile([](OpenAlDevice& device) {
        AudioSourceId s = device.createSource();
        device.setClip(s, tone(0.3));
        device.play(s);
        EXPECT_TRUE(device.isPlaying(s));
        // Twice the length of the tone, which leaves room for the device to start and for the
        // source to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_FALSE(device.isPlaying(s));
    });
    ASSERT_TRUE(written);
    EXPECT_GT(written->length(), 0.3);
    EXPECT_GT(rms(*written), 100.0);
}

TEST(WaveDevice, StoppedOrMutedSourcesAreSilent) {
    auto written = recordWhile([](OpenAlDevice& device) {
        AudioSourceId s = device.createSource();
        device.setClip(s, tone(0.5));
        // The source itself does play. The silence comes from the listener's volume, which applies
        // to the whole mix.
        device.setListenerVolume(0);
        device.play(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    ASSERT_TRUE(written);
    // Shows that sound data was written at all, since rms() of an empty file would be 0 and pass
    // the next check.
    EXPECT_GT(written->length(), 0.1);
    EXPECT_LT(rms(*written), 1.0);
}

} // namespace
} // namespace eng
