#pragma once

#include <functional>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

namespace eng {
class Collider;
class MeshRenderer;
class Rigidbody;
struct Collision;
} // namespace eng
class GameSceneManager;

/// The ball of the run: rolls along its right axis by itself, is pulled down harder than world
/// gravity alone, jumps through the styles the scene binds to its controls, reacts to what it
/// touches and reports its death through OnHitSpike.
class PlayerController final : public eng::Behaviour {
public:
    ENG_COMPONENT(PlayerController)

    /// One subscriber of OnHitSpike.
    using OnHitSpikeAction = std::function<void()>;

    eng::TemplateRef deathParticle;
    eng::Handle<eng::GameObject> renderTrail;
    eng::Handle<eng::MeshRenderer> meshColor;
    eng::Handle<eng::Collider> playerCollider;
    /// Called in subscription order one second after a deadly spike.
    std::vector<OnHitSpikeAction> OnHitSpike;
    float JUMP_SPEED = 25000;
    float FLY_SPEED = 500;
    float FLY_ACCELERATION = 80;
    eng::TemplateRef bulletPrefab;
    eng::Handle<eng::GameObject> bulletTransform;
    bool lookingRight = true;
    float FireRate = 1;
    float minFireRate = 1;
    float maxFireRate = 1;
    float NextFire = 0;
    eng::Handle<GameSceneManager> GSM;
    bool canJump = true;
    bool doubleJump = true;
    float time = 0;
    /// Units per second.
    float minSpeed = 200;
    /// Seconds.
    float accelerationTime = 1;
    float movementSpeed = 5;
    float maxSpeed = 700;
    float currentSpeed = 0;
    float currentFuel = 100;
    float dFuel = 10;
    float maxFuel = 100;
    eng::Handle<eng::Rigidbody> rb;
    bool inWinBlock = false;

private:
    bool isPlumber = false;

public:
    eng::Handle<eng::GameObject> Shield;
    float jumpDistance = 4;
    float jumpHeight = 2;

private:
    int gravityRate = 10;
    int gravityStep = 10;

public:
    float minGravity = -35;
    float maxGravity = -85;
    float megaScore = 0;
    float score = 0;
    float scoreBonusx0 = 5;
    float scoreBonusx1 = 10;
    float scoreBonusx2 = 15;
    float scoreBonusx3 = 25;
    eng::Handle<eng::GameObject> playerBallColor;
    eng::Handle<eng::GameObject> playerBallShadow;
    eng::TemplateRef landParticle;
    bool collided = false;

    // ---- motion and gravity ----
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void startGame();

    // ---- contacts, score bonuses, death ----
    void onCollisionEnter(const eng::Collision& collision) override;
    void onCollisionStay(const eng::Collision& collision) override;
    void onTriggerEnter(eng::Collider& other) override;
    void AddScore(float newScoreValue);
    /// The revive shield; the revive action runs it on its own component.
    eng::Routine UrSuperStar();

    // ---- jump styles ----
    void ProcessInputJumpOnce();
    void ProcessInputDoubleJump();
    void ProcessInputJump4ever();
    void ProcessInputJetPack();
    void ProcessInputReverseJetPack();
    void ProcessInputInvertGravity();
    void ProcessVoidLand();
    void TeleportForward();
    void TeleportUpward();

    // ---- shot ----
    /// Fires a bullet from the muzzle along the way the ball looks, at most once per fire-rate
    /// wait. Without a bullet template or a muzzle nothing fires and the wait is not started.
    void Shoot();

    /// Whether the shield is up (spikes break instead of killing).
    bool shieldUp() const { return isPlumber; }

    void reflect(eng::Fields& f) override;

private:
    eng::Routine MultiScoreThing();
    eng::Routine GameOver();
    void Landing();
    void PlaySound(const char* name);
    /// World gravity as it was before this ball set its own; given back when the ball goes.
    eng::Vec3 gravityBefore_{};
};
