#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

class GameSceneManager;
class PlayerController;

/// A coin inside a course piece: taken by the ball, it pays a coin and the bonus chain's step.
class CoinCollectable final : public eng::Behaviour {
public:
    ENG_COMPONENT(CoinCollectable)

    eng::TemplateRef dustCloud;
    eng::Handle<eng::GameObject> FloatingText;
    eng::Handle<GameSceneManager> GSM;
    float scoreBonus = 20.3f;
    eng::Handle<PlayerController> player;

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

    void reflect(eng::Fields& f) override;
};
