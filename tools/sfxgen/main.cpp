// Writes the game's sound effects as 16-bit mono WAV files into the directory given on the
// command line. Everything is synthesised, so the build needs no recorded sound.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Synth.h"
#include "platform/audio/AudioClip.h"

namespace {

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A loop of `bars` 4/4 bars: each bar has a root (MIDI note) for the bass on every beat and an
// arpeggio of the chord on every eighth. Every note ends inside the loop, so it repeats without a
// click at the seam.
void musicLoop(sfx::Synth& s, double bpm, const std::vector<int>& roots, const std::vector<int>& chord, int bassShape,
               int leadShape) {
    const double beat = 60.0 / bpm;
    const double eighth = beat / 2;
    for (std::size_t bar = 0; bar < roots.size(); ++bar) {
        const double t0 = static_cast<double>(bar) * 4 * beat;
        const int root = roots[bar];
        for (int b = 0; b < 4; ++b) {
            const int note = root - 24 + (b % 2 == 1 ? 12 : 0);
            s.tone(t0 + b * beat, beat * 0.9, midi(note), midi(note), 0.9, bassShape, 0.004, 0.08);
            // A soft hat on the off-beat.
            s.noise(t0 + b * beat + eighth, 0.04, 7000, 5000, 0.12, 0.001, 0.03);
        }
        for (int e = 0; e < 8; ++e) {
            const int note = root + chord[static_cast<std::size_t>(e) % chord.size()];
            s.tone(t0 + e * eighth, eighth * 0.8, midi(note), midi(note), 0.35, leadShape, 0.004, 0.06);
        }
    }
}

struct Effect {
    const char* name;
    double seconds;
    double peak;
    std::function<void(sfx::Synth&)> build;
};

const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"jump", 0.22, 0.7, [](sfx::Synth& s) {
             s.tone(0, 0.22, 220, 660, 1.0, 1, 0.003, 0.08);
             s.tone(0, 0.22, 440, 1320, 0.3, 0, 0.003, 0.08);
         }},
        {"double_jump", 0.28, 0.7, [](sfx::Synth& s) {
             s.tone(0, 0.12, 300, 600, 1.0, 1, 0.003, 0.03);
             s.tone(0.12, 0.16, 450, 1100, 1.0, 1, 0.003, 0.07);
         }},
        {"coin", 0.35, 0.6, [](sfx::Synth& s) {
             s.tone(0, 0.08, 988, 988, 1.0, 1, 0.002, 0.01);
             s.tone(0.08, 0.27, 1319, 1319, 1.0, 1, 0.002, 0.22);
         }},
        {"thrust", 0.6, 0.6, [](sfx::Synth& s) {
             // Loops cleanly: no attack or release at the ends.
             s.noise(0, 0.6, 900, 900, 1.0, 0, 0);
             s.tone(0, 0.6, 70, 70, 0.25, 2, 0, 0);
         }},
        {"laser_shot", 0.25, 0.6, [](sfx::Synth& s) { s.tone(0, 0.25, 1800, 180, 1.0, 2, 0.002, 0.05); }},
        {"laser_shot2", 0.32, 0.6, [](sfx::Synth& s) {
             s.tone(0, 0.32, 1200, 90, 1.0, 1, 0.002, 0.08);
             s.tone(0, 0.32, 1210, 95, 0.5, 1, 0.002, 0.08);
         }},
        {"land", 0.18, 0.8, [](sfx::Synth& s) {
             s.noise(0, 0.18, 1200, 150, 1.0, 0.001, 0.12);
             s.tone(0, 0.12, 120, 50, 0.8, 0, 0.001, 0.08);
         }},
        {"death", 0.9, 0.75, [](sfx::Synth& s) {
             s.tone(0, 0.9, 520, 55, 0.8, 1, 0.005, 0.3);
             s.noise(0, 0.6, 3000, 200, 0.9, 0.001, 0.4);
         }},
        {"clear", 0.9, 0.7, [](sfx::Synth& s) {
             // A rising major arpeggio that rings out.
             s.tone(0, 0.18, 523, 523, 1.0, 1, 0.003, 0.1);
             s.tone(0.15, 0.18, 659, 659, 1.0, 1, 0.003, 0.1);
             s.tone(0.3, 0.18, 784, 784, 1.0, 1, 0.003, 0.1);
             s.tone(0.45, 0.45, 1047, 1047, 1.0, 1, 0.003, 0.35);
         }},
        {"bounce", 0.3, 0.75, [](sfx::Synth& s) {
             // A springy upward boing.
             s.tone(0, 0.3, 180, 720, 1.0, 3, 0.002, 0.12);
             s.tone(0, 0.3, 185, 740, 0.5, 0, 0.002, 0.12);
         }},
        {"tick", 0.08, 0.55, [](sfx::Synth& s) {
             s.tone(0, 0.08, 1760, 1760, 1.0, 0, 0.001, 0.06);
             s.tone(0, 0.03, 3520, 3520, 0.3, 0, 0.001, 0.02);
         }},
        // Music: 4 bars at 120 bpm (8 s) for the ball run, 4 bars at 96 bpm (10 s) for the colour hop.
        {"music_run", 8.0, 0.5, [](sfx::Synth& s) {
             musicLoop(s, 120, {69, 65, 60, 67}, {0, 3, 7, 12, 7, 3, 7, 10}, 1, 3);
         }},
        {"music_hop", 10.0, 0.45, [](sfx::Synth& s) {
             musicLoop(s, 96, {62, 67, 64, 69}, {0, 4, 7, 11, 12, 11, 7, 4}, 0, 0);
         }},
        {"click", 0.05, 0.6, [](sfx::Synth& s) {
             s.tone(0, 0.05, 1600, 800, 1.0, 3, 0.0005, 0.04);
             s.noise(0, 0.01, 6000, 6000, 0.5, 0.0005, 0.008);
         }},
    };
    return list;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen OUTPUT_DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const Effect& e : effects()) {
        sfx::Synth synth(e.seconds);
        e.build(synth);
        eng::AudioClip clip(e.name, sfx::Synth::kRate, 1, synth.finish(e.peak));
        eng::AudioClipError error;
        if (!clip.saveWav(dir / (std::string(e.name) + ".wav"), error)) {
            std::fprintf(stderr, "sfxgen: %s: %s\n", error.file.c_str(), error.reason.c_str());
            return 1;
        }
    }
    return 0;
}
