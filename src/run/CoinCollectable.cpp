#include "run/CoinCollectable.h"

#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "progress/AudioManager.h"
#include "progress/GameManager.h"
#include "run/GameSceneManager.h"
#include "run/PlayerController.h"

void CoinCollectable::start() {
    scoreBonus = 0;
    if (eng::GameObject* ball = world().findWithTag("Player"))
        player = ball->getComponent<PlayerController>();
    if (eng::GameObject* gm = world().findWithTag("GM"))
        GSM = gm->getComponent<GameSceneManager>();
}

void CoinCollectable::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player"))
        return;
    // Taken already this frame (the object goes at the frame's end): it must not pay twice.
    if (gameObject().destroyPending())
        return;
    // Saturates: a balance already at the top stays there rather than wrapping negative.
    GameManager::AddCoins(1);
    if (eng::GameObject* dust = dustCloud.root.get())
        world().instantiate(*dust, transform().position(), eng::Rotation::euler(0, 90, 90));
    world().destroy(&gameObject());
    AudioManager::PlayIn(world(), "Coin_Collect");
    PlayerController* ball = player.get();
    if (GameSceneManager* director = GSM.get())
        director->scoreMultiplier += static_cast<float>(static_cast<int>(scoreBonus) + (ball ? static_cast<int>(ball->score) : 0));
    if (ball)
        ball->AddScore(ball->score);
}

void CoinCollectable::reflect(eng::Fields& f) {
    ENG_FIELD(f, dustCloud);
    ENG_FIELD(f, FloatingText);
    ENG_FIELD(f, GSM);
    ENG_FIELD(f, scoreBonus);
    ENG_FIELD(f, player);
}
