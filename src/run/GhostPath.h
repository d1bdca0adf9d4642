#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec3.h"

/// A level run as its ghost retraces it: how it went (cleared, score, seconds) and where the ball
/// was, sampled by game seconds since the start was pressed. Kept in the run's recording.
class GhostPath {
public:
    struct Sample {
        float t = 0;
        eng::Vec3 position;
    };
    int level = 0;
    bool cleared = false;
    int score = 0;
    float seconds = 0;
    std::vector<Sample> samples;

    /// A ghost retraces the path between samples, so a sample every thirtieth of a second is
    /// enough, and an hour of them is the most a path keeps (an endless run goes on for hours).
    static constexpr float kSampleInterval = 1.0f / 30.0f;
    static constexpr std::size_t kMaxKeptSamples = 30 * 3600;
    /// Takes the ball's place at `t` seconds when a sample interval has passed since the last
    /// one and the path is not full; returns whether it was kept.
    bool add(float t, eng::Vec3 position);

    /// Whether this run beats `other` on the same level: cleared before not, then the higher
    /// score, then the quicker run. An equal run does not.
    bool betterThan(const GhostPath& other) const;
    /// Where the ball was `t` seconds in, between the samples around it; the last place after
    /// the end; nullopt without samples.
    std::optional<eng::Vec3> at(float t) const;

    std::string encode() const;
    /// nullopt for bytes that are not a path (cut short, counts past the end, values not finite).
    static std::optional<GhostPath> decode(std::string_view bytes);
};
