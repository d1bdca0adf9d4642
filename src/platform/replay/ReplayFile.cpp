/*
 * Converts a ReplayFile to one binary string and back. encode writes the magic, the format
 * version, the header fields, the recorded frames, the state hashes and the closing texts, then a
 * checksum over all of it. decode tests magic, version, length and checksum before it reads the
 * body, and then range-checks values as it goes. The two share no description of the layout, so
 * the order and width of the fields must be kept the same in both by hand.
 */
#include "platform/replay/ReplayFile.h"

#include <cmath>

#include "platform/replay/Hash64.h"
#include "platform/replay/detail/ByteReader.h"
#include "platform/replay/detail/ByteWriter.h"

namespace eng {

namespace {

constexpr std::string_view kMagic{"BZREPLAY", 8};
// Limits for decoding: 1,048,576 for one text and 16,777,216 for the items of one list.
constexpr std::size_t kMaxText = std::size_t{1} << 20;
constexpr std::size_t kMaxList = std::size_t{1} << 24;

// Tells which parts follow a frame's number. A frame with its own delta and some events has 1 + 8
// = 9. The values are part of the format.
enum FrameBits : uint8_t {
    kDelta = 1,
    kScreen = 2,
    kFocus = 4,
    kEvents = 8,
    kAxes = 16,
    kPresses = 32,
    kActions = 64,
};

// type, key, pointer, position, axis, value, button
constexpr std::size_t kEventBytes = 1 + 2 + 8 + 8 + 4 + 4 + 1;

// Writes all the fields whatever the event's type, so each event takes the same 28 bytes
// (kEventBytes).
void writeEvent(detail::ByteWriter& w, const InputEvent& e) {
    w.u8(static_cast<uint8_t>(e.type));
    w.u16(static_cast<uint16_t>(e.key));
    w.i64(e.pointer);
    w.f32(e.position.x);
    w.f32(e.position.y);
    w.i32(e.axis);
    w.f32(e.value);
    w.u8(static_cast<uint8_t>(e.button));
}

// Reads the fields in writeEvent's order and checks the raw numbers before casting them to enums.
// Wheel is taken as the highest type: one added after it would be refused here until this test
// changes. After a failure an event is still returned, and the caller's loop stops on r.failed().
InputEvent readEvent(detail::ByteReader& r) {
    InputEvent e;
    const uint8_t type = r.u8();
    const uint16_t key = r.u16();
    e.pointer = r.i64();
    e.position.x = r.f32();
    e.position.y = r.f32();
    e.axis = r.i32();
    e.value = r.f32();
    const uint8_t button = r.u8();
    if (type > static_cast<uint8_t>(InputEvent::Type::Wheel) || key >= static_cast<uint16_t>(Key::Count) ||
        button >= static_cast<uint8_t>(GamepadButton::Count))
        r.fail("an input event of no known kind");
    e.type = static_cast<InputEvent::Type>(type);
    e.key = static_cast<Key>(key);
    e.button = static_cast<GamepadButton>(button);
    return e;
}

// Hashes the bytes alone, without the length that Hash64::text puts first.
uint64_t checksum(std::string_view bytes) {
    Hash64 h;
    h.bytes(bytes.data(), bytes.size());
    return h.value();
}

} // namespace

// The order of the calls is the format: a field added, moved or resized here needs the same change
// in decode, and a new kFormatVersion so that older files are refused by their version.
std::string ReplayFile::encode() const {
    detail::ByteWriter w;
    w.raw(kMagic);
    w.u16(kFormatVersion);
    w.str(programVersion);
    w.u64(contentHash);
    w.u64(seed);
    w.f64(frameDelta);
    w.str(startScene);
    w.str(label);
    w.i64(clockTicks);
    w.i32(utcOffsetMinutes);
    // Bit 0 is frameClock and bit 1 is drawn, so a file with both has 3.
    w.u8((frameClock ? 1 : 0) | (drawn ? 2 : 0));
    w.i32(width);
    w.i32(height);
    w.str(ads);
    w.str(leaderboard);
    w.u32(static_cast<uint32_t>(store.size()));
    for (const KeyValueStore::Entry& e : store) {
        w.str(e.key);
        // The byte before the value tells its type, 0 for an integer and 1 for text; decode
        // chooses its read by it.
        if (const auto* i = std::get_if<int32_t>(&e.value)) {
            w.u8(0);
            w.i32(*i);
        } else {
            w.u8(1);
            w.str(std::get<std::string>(e.value));
        }
    }
    w.u32(static_cast<uint32_t>(files.size()));
    for (const auto& [name, bytes] : files) {
        w.str(name);
        w.str(bytes);
    }
    w.u32(static_cast<uint32_t>(drivers.size()));
    for (const std::string& d : drivers)
        w.str(d);
    w.str(driverMode);
    w.u64(frameCount);
    w.u32(static_cast<uint32_t>(frames.size()));
    for (const RecordedFrame& f : frames) {
        w.u64(f.frame);
        // An empty list leaves its bit clear and writes nothing, not even a count of 0. The parts
        // that are present follow in the order of the bits, lowest first.
        uint8_t bits = (f.delta ? kDelta : 0) | (f.screen ? kScreen : 0) | (f.focusLost ? kFocus : 0) |
                       (f.events.empty() ? 0 : kEvents) | (f.axes.empty() ? 0 : kAxes) |
                       (f.presses.empty() ? 0 : kPresses) | (f.actions.empty() ? 0 : kActions);
        w.u8(bits);
        if (f.delta)
            w.f64(*f.delta);
        if (f.screen) {
            w.i32(f.screen->first);
            w.i32(f.screen->second);
        }
        if (!f.events.empty()) {
            w.u32(static_cast<uint32_t>(f.events.size()));
            for (const InputEvent& e : f.events)
                writeEvent(w, e);
        }
        if (!f.axes.empty()) {
            w.u32(static_cast<uint32_t>(f.axes.size()));
            for (const auto& [name, value] : f.axes) {
                w.str(name);
                w.f32(value);
            }
        }
        if (!f.presses.empty()) {
            w.u32(static_cast<uint32_t>(f.presses.size()));
            for (const RecordedPress& p : f.presses) {
                w.str(p.button);
                w.u32(p.ordinal);
            }
        }
        if (!f.actions.empty()) {
            w.u32(static_cast<uint32_t>(f.actions.size()));
            for (const DriverAction& a : f.actions) {
                w.u8(static_cast<uint8_t>(a.kind));
                w.str(a.name);
                w.u32(a.ordinal);
                w.f32(a.value);
            }
        }
    }
    w.u32(hashInterval);
    w.u32(static_cast<uint32_t>(secondHashes.size()));
    for (uint64_t h : secondHashes)
        w.u64(h);
    w.u32(static_cast<uint32_t>(frameHashes.size()));
    for (uint32_t h : frameHashes)
        w.u32(h);
    w.u64(finalHash);
    w.str(outcome);
    w.str(driverReport);
    w.str(attachment);
    // The checksum is computed before it is appended, so it covers everything but itself, magic
    // and version included.
    w.u64(checksum(w.bytes()));
    return w.take();
}

// The early checks return at once with their own message. From the body on, failures gather in r
// and are turned into d.error at the end, so loops and range tests ask r.failed() first and do not
// judge values read after a failure.
ReplayDecoded ReplayFile::decode(std::string_view bytes) {
    ReplayDecoded d;
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
        d.error = "not a replay file";
        return d;
    }
    // The version is read ahead of the checksum, so a file of another format is reported as such
    // and not as damaged.
    detail::ByteReader head(bytes.substr(kMagic.size()));
    const uint16_t version = head.u16();
    if (head.failed()) {
        d.error = "cut short";
        return d;
    }
    if (version != kFormatVersion) {
        d.error = "replay format " + std::to_string(version) + "; this program reads format " +
                  std::to_string(kFormatVersion);
        return d;
    }
    // Magic 8, version 2 and checksum 8 make 18 bytes at least. With fewer, the unsigned
    // subtraction for the body's length below would wrap around.
    if (bytes.size() < kMagic.size() + 2 + 8) {
        d.error = "cut short";
        return d;
    }
    // The checksum first: a damaged file says so instead of playing out something else.
    detail::ByteReader tail(bytes.substr(bytes.size() - 8));
    if (tail.u64() != checksum(bytes.substr(0, bytes.size() - 8))) {
        d.error = "damaged or cut short (its checksum does not match)";
        return d;
    }
    // The body is what lies between version and checksum: 82 bytes of a 100-byte file.
    detail::ByteReader r(bytes.substr(kMagic.size() + 2, bytes.size() - kMagic.size() - 2 - 8));
    ReplayFile f;
    f.programVersion = r.str(kMaxText);
    f.contentHash = r.u64();
    f.seed = r.u64();
    f.frameDelta = r.f64();
    f.startScene = r.str(kMaxText);
    f.label = r.str(kMaxText);
    f.clockTicks = r.i64();
    f.utcOffsetMinutes = r.i32();
    const uint8_t flags = r.u8();
    f.frameClock = (flags & 1) != 0;
    f.drawn = (flags & 2) != 0;
    // Bits other than the two known ones are refused, not ignored.
    if (flags & ~3)
        r.fail("unknown flags");
    f.width = r.i32();
    f.height = r.i32();
    f.ads = r.str(kMaxText);
    f.leaderboard = r.str(kMaxText);
    // isfinite is needed because comparisons with NaN are false, so NaN would pass the range
    // tests.
    if (!r.failed() && (!std::isfinite(f.frameDelta) || f.frameDelta <= 0 || f.frameDelta > 1 || f.width < 1 ||
                        f.height < 1 || f.width > 16384 || f.height > 16384))
        r.fail("a frame delta or screen size out of range");
    // The first argument of count is the fewest bytes an item can take: here 4 for an empty key's
    // length and 1 for the type.
    for (uint32_t i = 0, n = r.count(5, kMaxList); i < n && !r.failed(); ++i) {
        KeyValueStore::Entry e;
        e.key = r.str(kMaxText);
        const uint8_t kind = r.u8();
        if (kind == 0)
            e.value = r.i32();
        else if (kind == 1)
            e.value = r.str(kMaxText);
        else
            r.fail("a stored value of no known kind");
        f.store.push_back(std::move(e));
    }
    for (uint32_t i = 0, n = r.count(8, kMaxList); i < n && !r.failed(); ++i) {
        // Name and content are read in separate statements because C++ does not fix the order in
        // which a call's arguments are evaluated.
        std::string name = r.str(kMaxText);
        std::string content = r.str(kMaxBytes);
        f.files.emplace_back(std::move(name), std::move(content));
    }
    for (uint32_t i = 0, n = r.count(4, kMaxList); i < n && !r.failed(); ++i)
        f.drivers.push_back(r.str(kMaxText));
    f.driverMode = r.str(kMaxText);
    f.frameCount = r.u64();
    uint64_t last = 0;
    for (uint32_t i = 0, n = r.count(9, kMaxList); i < n && !r.failed(); ++i) {
        RecordedFrame fr;
        fr.frame = r.u64();
        // Numbers must rise strictly, though gaps are fine since empty frames are not stored. last
        // starts at 0, so frame 0 is refused; 1, 5, 5 fails at the second 5.
        if (!r.failed() && (fr.frame <= last || fr.frame > f.frameCount)) {
            r.fail("frame " + std::to_string(fr.frame) + " out of order or past the end");
            break;
        }
        last = fr.frame;
        const uint8_t bits = r.u8();
        if (bits & kDelta) {
            fr.delta = r.f64();
            // Unlike the recording's own frame delta, 0 is allowed here, and a long stall may last
            // up to an hour.
            if (!r.failed() && (!std::isfinite(*fr.delta) || *fr.delta < 0 || *fr.delta > 3600))
                r.fail("a frame delta out of range");
        }
        if (bits & kScreen) {
            const int32_t w = r.i32(), h = r.i32();
            if (!r.failed() && (w < 1 || h < 1 || w > 16384 || h > 16384))
                r.fail("a screen size out of range");
            fr.screen = std::pair<int, int>{w, h};
        }
        fr.focusLost = (bits & kFocus) != 0;
        if (bits & kEvents)
            for (uint32_t j = 0, m = r.count(kEventBytes, kMaxList); j < m && !r.failed(); ++j)
                fr.events.push_back(readEvent(r));
        if (bits & kAxes)
            for (uint32_t j = 0, m = r.count(8, kMaxList); j < m && !r.failed(); ++j) {
                std::string name = r.str(kMaxText);
                fr.axes.emplace_back(std::move(name), r.f32());
            }
        if (bits & kPresses)
            for (uint32_t j = 0, m = r.count(8, kMaxList); j < m && !r.failed(); ++j) {
                RecordedPress p;
                p.button = r.str(kMaxText);
                p.ordinal = r.u32();
                fr.presses.push_back(std::move(p));
            }
        if (bits & kActions)
            for (uint32_t j = 0, m = r.count(13, kMaxList); j < m && !r.failed(); ++j) {
                DriverAction a;
                const uint8_t kind = r.u8();
                // Relies on ReleaseAxis being the last Kind.
                if (kind > static_cast<uint8_t>(DriverAction::Kind::ReleaseAxis))
                    r.fail("a driver action of no known kind");
                a.kind = static_cast<DriverAction::Kind>(kind);
                a.name = r.str(kMaxText);
                a.ordinal = r.u32();
                a.value = r.f32();
                fr.actions.push_back(std::move(a));
            }
        // The seven known bits add up to 127 (0x7f), so only the top bit can trigger this.
        if (bits & ~uint8_t{0x7f})
            r.fail("a frame with unknown parts");
        f.frames.push_back(std::move(fr));
    }
    f.hashInterval = r.u32();
    // Must come before the division by hashInterval below, which the failure then skips.
    if (!r.failed() && f.hashInterval == 0)
        r.fail("a hash interval of 0");
    for (uint32_t i = 0, n = r.count(8, kMaxList); i < n && !r.failed(); ++i)
        f.secondHashes.push_back(r.u64());
    for (uint32_t i = 0, n = r.count(4, kMaxList); i < n && !r.failed(); ++i)
        f.frameHashes.push_back(r.u32());
    f.finalHash = r.u64();
    f.outcome = r.str(kMaxText);
    f.driverReport = r.str(kMaxText);
    f.attachment = r.str(kMaxBytes);
    // A body that decodes but leaves bytes over does not match this layout.
    if (!r.failed() && r.left() != 0)
        r.fail("bytes after the end");
    // A hash is due at each multiple of the interval: 150 frames at an interval of 60 allow at
    // most 2. Frame hashes are kept for every frame or not at all.
    if (!r.failed() && (f.secondHashes.size() > f.frameCount / f.hashInterval ||
                        (!f.frameHashes.empty() && f.frameHashes.size() != f.frameCount)))
        r.fail("more state hashes than frames");
    // On failure the partly filled f is dropped and only the error is returned.
    if (r.failed()) {
        d.error = r.error();
        return d;
    }
    d.file = std::move(f);
    return d;
}

} // namespace eng
