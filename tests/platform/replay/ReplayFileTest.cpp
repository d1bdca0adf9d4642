/*
 * Builds one filled-in replay, encodes it and checks that decoding gives the same content back,
 * then that cut, altered or malformed bytes yield no file but a reason. sample() is the common
 * starting point, and the refusal tests work on its encoded bytes. A body altered on purpose gets
 * a fresh checksum through sealed(), so its refusal has to come from reading the fields
 * themselves. decode() reports through its result: file is set on success, otherwise error holds
 * the text.
 */
#include <gtest/gtest.h>

#include "platform/replay/Hash64.h"
#include "platform/replay/ReplayFile.h"

namespace eng {
namespace {

// The lengths of these texts are also a layout: the malformed-count test adds them up to find its
// offset, 5 for 1.2.3 and 9 for alternate, so a longer label here moves that offset too.
ReplayFile sample() {
    ReplayFile f;
    f.programVersion = "1.2.3";
    f.contentHash = 0x1122334455667788ull;
    f.seed = 7;
    f.frameDelta = 1.0 / 60.0;
    f.startScene = "Run";
    f.label = "level 3";
    f.clockTicks = 123456789;
    f.utcOffsetMinutes = -90;
    f.frameClock = true;
    f.width = 720;
    f.height = 1280;
    f.ads = "alternate";
    // The explicit length 3 keeps the zero byte inside the text; built from the bare literal, the
    // string would end after A.
    f.store = {{"CoinCount", int32_t{-5}}, {"name", std::string("A\0b", 3)}};
    f.files = {{"modelsInfo.dat", std::string("\x00\x01\xff", 3)}};
    f.drivers = {"AutoPlayer"};
    f.frameCount = 120;
    RecordedFrame a;
    a.frame = 1;
    a.screen = std::pair<int, int>{640, 360};
    a.events = {InputEvent::keyDown(Key::Space), InputEvent::pointerDown({10.5f, -2}, 42), InputEvent::gamepadAxis(1, -0.25f)};
    a.axes = {{"Horizontal", 0.5f}};
    RecordedFrame b;
    b.frame = 60;
    b.delta = 0.0333;
    b.focusLost = true;
    b.presses = {{"PlayButton", 2}};
    b.actions = {{DriverAction::Kind::Press, "StartGame", 0, 0},
                 {DriverAction::Kind::HoldAxis, "Horizontal", 0, -0.75f},
                 {DriverAction::Kind::ReleaseAxis, "Horizontal", 0, 0}};
    // Two recorded frames stand for a run of 120: only frames 1 and 60 carry anything. With an
    // interval of 60, 120 / 60 gives the two entries of secondHashes, while frameHashes holds one
    // per frame.
    f.frames = {a, b};
    f.hashInterval = 60;
    f.secondHashes = {1, 2};
    f.frameHashes.assign(120, 9);
    f.finalHash = 99;
    f.outcome = "level 3, cleared, score 10, coins 2";
    f.driverReport = "{\"jumps\":3}";
    f.attachment = std::string(300, 'x');
    return f;
}

void expectSameFrames(const ReplayFile& a, const ReplayFile& b) {
    // ASSERT leaves only this helper, not the calling test; it keeps the loop from indexing past a
    // shorter list.
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const RecordedFrame &x = a.frames[i], &y = b.frames[i];
        EXPECT_EQ(x.frame, y.frame);
        EXPECT_EQ(x.delta, y.delta);
        EXPECT_EQ(x.screen, y.screen);
        EXPECT_EQ(x.focusLost, y.focusLost);
        ASSERT_EQ(x.events.size(), y.events.size());
        for (std::size_t j = 0; j < x.events.size(); ++j) {
            EXPECT_EQ(x.events[j].type, y.events[j].type);
            EXPECT_EQ(x.events[j].key, y.events[j].key);
            EXPECT_EQ(x.events[j].pointer, y.events[j].pointer);
            EXPECT_EQ(x.events[j].position, y.events[j].position);
            EXPECT_EQ(x.events[j].axis, y.events[j].axis);
            EXPECT_EQ(x.events[j].value, y.events[j].value);
        }
        EXPECT_EQ(x.axes, y.axes);
        EXPECT_EQ(x.presses, y.presses);
        EXPECT_EQ(x.actions, y.actions);
    }
}

TEST(ReplayFile, EveryPartComesBackAsWritten) {
    const ReplayFile f = sample();
    ReplayDecoded d = ReplayFile::decode(f.encode());
    ASSERT_TRUE(d.file) << d.error;
    const ReplayFile& g = *d.file;
    EXPECT_EQ(g.programVersion, f.programVersion);
    EXPECT_EQ(g.contentHash, f.contentHash);
    EXPECT_EQ(g.seed, f.seed);
    EXPECT_EQ(g.frameDelta, f.frameDelta);
    EXPECT_EQ(g.startScene, f.startScene);
    EXPECT_EQ(g.label, f.label);
    EXPECT_EQ(g.clockTicks, f.clockTicks);
    EXPECT_EQ(g.utcOffsetMinutes, f.utcOffsetMinutes);
    EXPECT_EQ(g.frameClock, f.frameClock);
    EXPECT_EQ(g.width, f.width);
    EXPECT_EQ(g.height, f.height);
    EXPECT_EQ(g.ads, f.ads);
    EXPECT_EQ(g.leaderboard, f.leaderboard);
    ASSERT_EQ(g.store.size(), 2u);
    EXPECT_EQ(g.store[0].value, f.store[0].value);
    EXPECT_EQ(g.store[1].value, f.store[1].value);
    EXPECT_EQ(g.files, f.files);
    EXPECT_EQ(g.drivers, f.drivers);
    EXPECT_EQ(g.frameCount, f.frameCount);
    expectSameFrames(f, g);
    EXPECT_EQ(g.secondHashes, f.secondHashes);
    EXPECT_EQ(g.frameHashes, f.frameHashes);
    EXPECT_EQ(g.finalHash, f.finalHash);
    EXPECT_EQ(g.outcome, f.outcome);
    EXPECT_EQ(g.driverReport, f.driverReport);
    EXPECT_EQ(g.attachment, f.attachment);
}

TEST(ReplayFile, EveryCutAndEveryFlippedByteIsRefusedWithAReason) {
    const std::string bytes = sample().encode();
    // n stays below the full size, so the shortest cut is empty and the longest lacks a single
    // byte.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        ReplayDecoded d = ReplayFile::decode(std::string_view(bytes).substr(0, n));
        ASSERT_FALSE(d.file) << "cut at " << n;
        EXPECT_FALSE(d.error.empty());
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string damaged = bytes;
        // Flipping one bit always changes the byte, and i also runs over the eight checksum bytes
        // at the end.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x40);
        ReplayDecoded d = ReplayFile::decode(damaged);
        ASSERT_FALSE(d.file) << "byte " << i;
        EXPECT_FALSE(d.error.empty());
    }
}

// A body whose checksum is right but whose counts and values are not: what a crafted file holds.
std::string sealed(std::string body) {
    Hash64 h;
    h.bytes(body.data(), body.size());
    uint64_t sum = h.value();
    // Lowest byte first: a sum of 0x1122334455667788 is stored as 88, 77 and so on down to 11.
    for (int i = 0; i < 8; ++i)
        body.push_back(static_cast<char>((sum >> (8 * i)) & 0xff));
    return body;
}

TEST(ReplayFile, CraftedCountsAndValuesAreRefused) {
    const std::string good = sample().encode();
    // Drops the eight checksum bytes, which sealed() computes anew over the altered body.
    const std::string body = good.substr(0, good.size() - 8);
    // The header's first text is the version: a length of 4 GiB.
    std::string hugeText = body;
    hugeText.replace(10, 4, "\xff\xff\xff\xff");
    // After the magic and format: version text, then fixed fields up to the store's count.
    const std::size_t storeCount = 10 + 4 + 5 + 8 + 8 + 8 + 4 + 3 + 4 + 7 + 8 + 4 + 1 + 4 + 4 + 4 + 9 + 4 + 2;
    std::string hugeCount = body;
    // The offset comes to 101 for this sample. The replacement has no zero byte, so the literal is
    // copied in at its full four bytes.
    hugeCount.replace(storeCount, 4, "\xff\xff\xff\x7f");
    std::string otherFormat = good;
    // The format number starts right after the eight magic bytes. The checksum is left stale here,
    // yet the answer must name the format, so that check has to come before the checksum's.
    otherFormat[8] = 2;
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay file"},
        {"another file", "PNG\r\n\x1a\n....", "not a replay file"},
        {"a later format", otherFormat, "format 2"},
        {"a 4 GiB text", sealed(hugeText), "cut short"},
        {"a count past the end", sealed(hugeCount), "count"},
    };
    for (const Case& c : cases) {
        ReplayDecoded d = ReplayFile::decode(c.bytes);
        EXPECT_FALSE(d.file) << c.what;
        EXPECT_NE(d.error.find(c.says), std::string::npos) << c.what << ": " << d.error;
    }
}

} // namespace
} // namespace eng
