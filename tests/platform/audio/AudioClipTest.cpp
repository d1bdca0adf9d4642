/*
 * Checks that clips survive being written as WAV and read back, and that damaged bytes give an
 * error with file and reason instead of a clip. The tests on bytes start from one small valid
 * file, with 44 bytes of header and 12 of samples, and then patch or cut it at fixed offsets.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/AudioClip.h"

namespace eng {
namespace {

// Six samples in two channels are three frames. Both ends of the 16-bit range are included, so a
// lost sign or a clamped value would show.
std::vector<uint8_t> validWav() {
    AudioClip clip("t", 22050, 2, {1, -1, 1000, -1000, 32767, -32768});
    return clip.toWav();
}

TEST(AudioClip, WavRoundTripKeepsFormatAndSamples) {
    auto bytes = validWav();
    AudioClipError error;
    auto clip = AudioClip::parseWav(bytes, "t.wav", error);
    ASSERT_TRUE(clip) << error.reason;
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 3u);
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{1, -1, 1000, -1000, 32767, -32768}));
    EXPECT_DOUBLE_EQ(clip->length(), 3.0 / 22050);
}

TEST(AudioClip, EightBitSamplesAreWidened) {
    auto bytes = validWav();
    // Patch to 8-bit mono and keep the 12 data bytes as unsigned samples.
    bytes[22] = 1;
    // WAV fields are little-endian, and writing the low byte is enough because the high bytes are
    // already zero.
    bytes[34] = 8;
    // The data length stays 12: six samples of two bytes are now read as twelve of one byte.
    bytes[40] = 12;
    for (int i = 0; i < 12; ++i)
        bytes[44 + i] = static_cast<uint8_t>(i == 0 ? 0 : (i == 1 ? 255 : 128));
    AudioClipError error;
    auto clip = AudioClip::parseWav(bytes, "t.wav", error);
    ASSERT_TRUE(clip) << error.reason;
    // Eight-bit samples are unsigned with silence at 128, and widening gives (value - 128) * 256:
    // 0 becomes -32768, 255 becomes 32512 and 128 becomes 0.
    EXPECT_EQ(clip->samples()[0], -32768);
    EXPECT_EQ(clip->samples()[1], 127 * 256);
    EXPECT_EQ(clip->samples()[2], 0);
}

TEST(AudioClip, MalformedFilesAreErrorsNotCrashes) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // The offsets hit one header field each: 16 the fmt chunk's length, 20 the format, 22 the
    // channels, 24 the rate, 34 the sample size. Cutting at 36 ends the file right after the fmt
    // chunk.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a RIFF/WAVE file"},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "not a RIFF/WAVE file"},
        {"huge fmt chunk", [](auto& b) { b[16] = 0xFF; b[17] = 0xFF; b[18] = 0xFF; b[19] = 0x7F; },
         "chunk runs past the end of the file"},
        {"float format", [](auto& b) { b[20] = 3; }, "not PCM (format 3)"},
        {"24-bit", [](auto& b) { b[34] = 24; }, "unsupported sample size 24 bits"},
        {"six channels", [](auto& b) { b[22] = 6; }, "unsupported channel count 6"},
        {"no data chunk", [](auto& b) { b.resize(36); }, "no data chunk"},
        {"zero rate", [](auto& b) { std::memset(b.data() + 24, 0, 4); }, "unsupported sample rate 0"},
    };
    for (const Case& c : cases) {
        auto bytes = validWav();
        c.damage(bytes);
        AudioClipError error;
        EXPECT_FALSE(AudioClip::parseWav(bytes, "bad.wav", error)) << c.what;
        EXPECT_EQ(error.file, "bad.wav") << c.what;
        EXPECT_EQ(error.reason, c.reason) << c.what;
    }
}

TEST(AudioClip, TruncatedDataChunkKeepsWhatIsThere) {
    auto bytes = validWav();
    // Nine data bytes remain. A frame takes four, so two whole frames are kept and the odd byte is
    // dropped, although the header still promises twelve.
    bytes.resize(bytes.size() - 3); // half a frame gone
    AudioClipError error;
    auto clip = AudioClip::parseWav(bytes, "t.wav", error);
    ASSERT_TRUE(clip) << error.reason;
    EXPECT_EQ(clip->frames(), 2u);
}

TEST(AudioClip, MissingFileNamesIt) {
    AudioClipError error;
    EXPECT_FALSE(AudioClip::loadWav("/nonexistent/x.wav", error));
    EXPECT_EQ(error.file, "/nonexistent/x.wav");
    EXPECT_EQ(error.reason, "cannot open file");
}

} // namespace
} // namespace eng
