#pragma once

#include <array>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class ParticleSystem;
}
class GamePlayUIController;

/// The colour-hop ball. It hangs still until `startGame`; then every cube it touches scores a
/// point and throws it into a hop of `jumpHeight` and `jumpDistance`, so it lands one row on. The
/// player slides it sideways by finger or the "Horizontal" axis; every `gravityRate` points make
/// gravity stronger (faster hops of the same shape); gems touched add to the stored gem count;
/// falling below height 0 ends the game.
class PlayerController_hop final : public eng::Behaviour {
public:
    ENG_COMPONENT(PlayerController_hop)

    eng::TemplateRef gemsExplosion;
    float slidingSpeed = 0.03f;
    float xPosLimit = 5;
    float jumpDistance = 4;
    float jumpHeight = 2;
    float minGravity = -35;
    float maxGravity = -85;
    int gravityRate = 10;
    int gravityStep = 10;
    bool gameStarted = false;
    bool gameOver = false;
    bool useKeyboard = true;
    int score = -1;
    eng::Handle<GamePlayUIController> uiController;

    /// Gem effects kept ready: a hop lasts at least 0.46 s and an effect is shown for 1 s, so three
    /// cover every gem; a fourth within the second takes over the oldest.
    static constexpr int kGemBursts = 3;
    /// Seconds (game time) a gem effect is shown.
    static constexpr double kGemBurstSeconds = 1;

    /// Gravity y once the game is over: well past the strongest play gravity, so the ball drops away.
    float gameOverGravity() const { return maxGravity - 50; }

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& col) override;

    void startGame();
    void controlSliding();
    void controlBallRotation();
    void checkGameOver();
    void controlGravity();

    /// The hop's (upward, forward) speed under a gravity of length g; none (false) unless g > 0.
    static bool hopVelocity(float g, float jumpHeight, float jumpDistance, float& up, float& forward);

    /// The gem effect copies kept for reuse (made on the first frame); none without a template.
    eng::GameObject* gemBurst(int i) const { return bursts_[static_cast<size_t>(i)].fx.get(); }

    void reflect(eng::Fields& f) override;

private:
    void showGemBurst();
    void retireGemBursts();

    struct GemBurst {
        eng::Handle<eng::GameObject> fx;
        std::vector<eng::Handle<eng::ParticleSystem>> particles;
        double until = 0;
    };
    std::array<GemBurst, kGemBursts> bursts_{};
    size_t nextBurst_ = 0;
};
