#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

class CubeController;
class GamePlayUIController;
class PlayerController_hop;

/// Plays the colour-hop mode as a person would, through a person's controls only: presses PLAY,
/// steers with the "Horizontal" axis towards the x of the next row's cube (a cube counts once it
/// has stood in its row for `reactionTime`), and once `targetScore` is reached steers wide on
/// purpose so the game ends. At game over it collects the free gift when offered, buys a new ball
/// when the gems allow, and restarts until `runs` games are played. Presses only buttons that are
/// shown and interactable. Lives on its own object that survives scene loads.
class HopAutoPlayer final : public eng::Behaviour {
public:
    ENG_COMPONENT(HopAutoPlayer)

    int runs = 1;
    int targetScore = 60;
    /// Seconds a cube must have stood in its row before the player steers for it.
    float reactionTime = 0.15f;
    /// Real seconds on a screen before its control is pressed.
    float pressDelay = 0.6f;

    enum class Outcome { Running, Missed, Fell };
    struct Game {
        int score = 0;
        int gems = 0;
        int landings = 0;
        float gravity = 0;
        int colourChanges = 0;
        Outcome outcome = Outcome::Running;
        bool panels[5] = {};
    };
    const std::vector<Game>& games() const { return games_; }
    static const char* outcomeName(Outcome o);

    void start() override;
    void update() override;
    void reflect(eng::Fields& f) override;

private:
    enum class Phase { Menu, Playing, Over, Prize, Done };
    bool press(const char* name);
    void play(PlayerController_hop& ball, CubeController* field);
    void enter(Phase p);

    Phase phase_ = Phase::Menu;
    double since_ = 0; // real time the phase began
    double now_ = 0;
    bool giftTaken_ = false;
    bool bought_ = false;
    int gemsAtStart_ = 0;
    std::vector<Game> games_;
    std::vector<float> seenZ_;
    std::vector<double> seenSince_;
    float lastColour_[4] = {};
    std::uint64_t storeChangesSeen_ = 0;
    int landedScore_ = 0; // the ball's score when it last landed, and its z then
    float landedZ_ = 0;
};
