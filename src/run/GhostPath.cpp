/*
 * Samples a run's path, ranks it against another, replays it by time and packs it into bytes. The
 * samples must stay in time order, because the lookup is a binary search; add's spacing test and
 * decode's order check both refuse a step back. Encode and decode must agree word for word on the
 * layout.
 */
#include "run/GhostPath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kMagic = 0x48545047; // "GPTH"
// At this cap count * 16 is 67108864, so the size check in decode cannot overflow even a 32-bit
// size_t.
constexpr std::size_t kMaxSamples = std::size_t{1} << 22;

void put(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

bool take(std::string_view& in, uint32_t& v) {
    if (in.size() < 4)
        return false;
    v = 0;
    // Without the unsigned char step, a byte above 0x7f could sign-extend and set the higher bits
    // of the word.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[static_cast<std::size_t>(i)])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

bool takeFloat(std::string_view& in, float& f) {
    uint32_t v = 0;
    if (!take(in, v))
        return false;
    f = std::bit_cast<float>(v);
    return std::isfinite(f);
}

} // namespace

bool GhostPath::betterThan(const GhostPath& other) const {
    if (cleared != other.cleared)
        return cleared;
    if (score != other.score)
        return score > other.score;
    return seconds < other.seconds;
}

std::optional<eng::Vec3> GhostPath::at(float t) const {
    if (samples.empty())
        return std::nullopt;
    auto after = std::lower_bound(samples.begin(), samples.end(), t,
                                  [](const Sample& s, float time) { return s.t < time; });
    if (after == samples.end())
        return samples.back().position;
    // A time before the first sample gives the first place, which also keeps the step back to the
    // previous sample inside the vector.
    if (after == samples.begin() || after->t <= t)
        return after->position;
    const Sample& before = *(after - 1);
    const float span = after->t - before.t;
    // With samples at 0 and 0.04 s, a time of 0.01 gives k = 0.25, a quarter of the way along.
    const float k = span > 0 ? (t - before.t) / span : 1.0f;
    return before.position + (after->position - before.position) * k;
}

std::string GhostPath::encode() const {
    std::string out;
    // Six header words make 24 bytes and each sample is four floats, 16 bytes, so two samples take
    // 56.
    out.reserve(24 + samples.size() * 16);
    put(out, kMagic);
    put(out, static_cast<uint32_t>(level));
    put(out, cleared ? 1 : 0);
    put(out, static_cast<uint32_t>(score));
    put(out, std::bit_cast<uint32_t>(seconds));
    put(out, static_cast<uint32_t>(samples.size()));
    for (const Sample& s : samples)
        for (float f : {s.t, s.position.x, s.position.y, s.position.z})
            put(out, std::bit_cast<uint32_t>(f));
    return out;
}

bool GhostPath::add(float t, eng::Vec3 position) {
    // A little under the interval: frame times that add up to it in floats must still count.
    if (samples.size() >= kMaxKeptSamples || (!samples.empty() && t - samples.back().t < kSampleInterval * 0.9f))
        return false;
    samples.push_back({t, position});
    return true;
}

std::optional<GhostPath> GhostPath::decode(std::string_view in) {
    GhostPath p;
    uint32_t magic = 0, level = 0, cleared = 0, score = 0, count = 0;
    // The remaining length must match the count exactly, so spare bytes are refused too, and this
    // is settled before the resize allocates anything.
    if (!take(in, magic) || magic != kMagic || !take(in, level) || !take(in, cleared) || cleared > 1 ||
        !take(in, score) || !takeFloat(in, p.seconds) || !take(in, count) || count > kMaxSamples ||
        in.size() != static_cast<std::size_t>(count) * 16)
        return std::nullopt;
    p.level = static_cast<int32_t>(level);
    p.cleared = cleared == 1;
    p.score = static_cast<int32_t>(score);
    p.samples.resize(count);
    // Far below ordinary times, so the first sample passes; equal times are accepted after that.
    float last = -1e30f;
    for (Sample& s : p.samples) {
        if (!takeFloat(in, s.t) || !takeFloat(in, s.position.x) || !takeFloat(in, s.position.y) ||
            !takeFloat(in, s.position.z) || s.t < last)
            return std::nullopt;
        last = s.t;
    }
    return p;
}
