/*
 * Mixes tones and filtered noise into one buffer of samples, then turns the sum into 16-bit audio.
 * Each call adds to what is already there, so sounds may overlap and the buffer may go beyond 1
 * until finish scales it. The noise state carries on from call to call, so the order of noise
 * calls affects the result.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Takes the lower of two straight ramps, kept at 0 or above. With length 0.22 and release 0.08, t
// = 0.18 gives 0.04 / 0.08 = 0.5. A ramp time of 0 means no ramp and avoids a division by zero.
double envelope(double t, double length, double attack, double release) {
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
    return std::max(0.0, std::min(a, r));
}
} // namespace

Synth::Synth(double seconds) : buf_(static_cast<std::size_t>(seconds * kRate), 0.0) {}

void Synth::tone(double start, double length, double f0, double f1, double gain, int shape, double attack,
                 double release) {
    double phase = 0;
    std::size_t first = static_cast<std::size_t>(start * kRate);
    std::size_t count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < buf_.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Equal times give equal ratios: 220 to 660 passes about 381 halfway. Neither frequency
        // may be 0.
        double f = f0 * std::pow(f1 / f0, t / length);
        // Phase is summed in cycles, so the wave stays continuous while the frequency changes.
        phase += f / kRate;
        phase -= std::floor(phase);
        double v = 0;
        switch (shape) {
        case 0: v = std::sin(2 * kPi * phase); break;
        case 1: v = phase < 0.5 ? 1.0 : -1.0; break;
        case 2: v = 2 * phase - 1; break;
        default: v = 1 - 4 * std::abs(phase - 0.5); break;
        }
        buf_[first + i] += v * gain * envelope(t, length, attack, release);
    }
}

void Synth::noise(double start, double length, double c0, double c1, double gain, double attack, double release) {
    double state = 0;
    std::size_t first = static_cast<std::size_t>(start * kRate);
    std::size_t count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < buf_.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // xorshift: the same effects come out of every build.
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        double white = static_cast<double>(seed_) / 4294967295.0 * 2 - 1;
        double cutoff = c0 * std::pow(c1 / c0, t / length);
        // A higher cutoff brings k nearer to 1, and the state follows the white noise more
        // closely.
        double k = 1 - std::exp(-2 * kPi * cutoff / kRate);
        state += k * (white - state);
        buf_[first + i] += state * gain * envelope(t, length, attack, release);
    }
}

std::vector<int16_t> Synth::finish(double peak) const {
    double loudest = 0;
    for (double v : buf_)
        loudest = std::max(loudest, std::abs(v));
    // A silent buffer gets scale 0 and stays silent, with no division by zero.
    double scale = loudest > 0 ? peak / loudest : 0;
    std::vector<int16_t> out(buf_.size());
    for (std::size_t i = 0; i < buf_.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(buf_[i] * scale, -1.0, 1.0) * 32767));
    return out;
}

} // namespace sfx
