#pragma once

#include <cstdint>
#include <vector>

namespace sfx {

/// A mono float buffer at a fixed rate with the few building blocks the effects need.
class Synth {
public:
    static constexpr int kRate = 44100;

    explicit Synth(double seconds);

    /// A tone whose frequency glides exponentially from f0 to f1 (Hz) over [start, start + length).
    /// shape: 0 sine, 1 square, 2 saw, 3 triangle.
    void tone(double start, double length, double f0, double f1, double gain, int shape, double attack = 0.005,
              double release = 0.05);
    /// Noise through a one-pole low-pass whose cutoff glides from c0 to c1 (Hz).
    void noise(double start, double length, double c0, double c1, double gain, double attack = 0.005,
               double release = 0.05);
    /// Scales so the loudest sample reaches `peak` (0..1) and converts to 16-bit.
    std::vector<int16_t> finish(double peak) const;

private:
    std::vector<double> buf_;
    uint32_t seed_ = 0x2545F491u;
};

} // namespace sfx
