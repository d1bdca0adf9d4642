// Writes the game's sound effects as 16-bit mono WAV files into the directory given on the
// command line. Everything is synthesised, so the build needs no recorded sound.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Synth.h"
#include "platform/audio/AudioClip.h"

namespace {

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
