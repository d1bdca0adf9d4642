#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Handle.h"
#include "platform/scene/ObjectId.h"

class GameSceneManager;

/// Where a player's runs go wrong: the ball's deaths, and the course pieces it crossed, by the
/// difficulty band whose pool the piece comes from (very easy to very hard). The auto-player's
/// summary reports it, so the bands can be tuned to get harder one after another. Lives on the
/// auto-player's object, which survives scene loads.
class BandDeaths final : public eng::Behaviour {
public:
    ENG_COMPONENT(BandDeaths)

    static constexpr int kBands = 5;
    /// A band's name, its pool's own: "VeryEasy" ... "VeryHard".
    static std::string_view bandName(int band);

    struct Tally {
        int deaths = 0;
        int pieces = 0;
    };
    /// Per band, in band order, over every run so far.
    const std::array<Tally, kBands>& bands() const { return bands_; }
    /// Deaths on no band's piece (the finish pieces).
    int deathsElsewhere() const { return elsewhere_; }
    /// The band of a course piece by its name; -1 for a piece of no band's pool.
    int bandOf(std::string_view pieceName) const;

    void update() override;

private:
    /// The band piece under the ball, or null.
    eng::GameObject* pieceAt(float x);

    // Looked up by the names of live objects without a string made for each look.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> bandByName_;
    eng::Handle<eng::GameObject> piece_;
    float pieceX0_ = 0, pieceX1_ = 0;
    bool learnt_ = false;
    eng::Handle<GameSceneManager> director_;
    int sceneIndex_ = -2;
    eng::ObjectId lastPiece_;
    bool wasDead_ = false;
    float aliveX_ = 0;
    std::array<Tally, kBands> bands_{};
    int elsewhere_ = 0;
};
