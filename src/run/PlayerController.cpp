/*
 * Moves the ball on each physics step, turns contacts into landings, bounces, shield hits or
 * death, and carries out the jump styles and the shot. Forward motion is written to the transform
 * while jumps and thrust act on the rigidbody, so neither cancels the other. Some jump styles
 * spend canJump and doubleJump, and contacts give them back. A deadly spike starts GameOver, which
 * calls the OnHitSpike subscribers a second later. awake takes over world gravity and onDestroy
 * returns it, so the two have to stay paired.
 */
#include "run/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "progress/AccessibilityOptions.h"
#include "progress/AudioManager.h"
#include "run/BulletController.h"
#include "run/CameraShake.h"
#include "run/DestroyableBlock.h"
#include "run/GameSceneManager.h"
#include "run/LandingSquash.h"
#include "run/RunTuning.h"
#include "run/SpikeController.h"

namespace {

// An object matches a word when its name or its tag is that word.
bool matches(const eng::GameObject& o, std::string_view word) { return o.name() == word || o.tag() == word; }

void showObject(const eng::Handle<eng::GameObject>& o, bool on) {
    if (eng::GameObject* go = o.get())
        go->setActive(on);
}

} // namespace

// ---- motion and gravity ----

void PlayerController::awake() {
    // With all three speeds equal the ramp in fixedUpdate runs from 20 to 20, a steady pace until
    // something else sets them.
    minSpeed = 20;
    maxSpeed = 20;
    currentSpeed = 20;
    eng::Physics& physics = world().system<eng::Physics>();
    // Read before the ball sets its own value, since onDestroy hands this one back.
    gravityBefore_ = physics.gravity();
    physics.setGravity({0, minGravity, 0});
}

// World gravity is global: a run that inverted it must not hand the inverted value to whatever
// scene comes next (the menus, the colour hop). The next run's ball sets its own on creation.
void PlayerController::onDestroy() { world().system<eng::Physics>().setGravity(gravityBefore_); }

void PlayerController::start() {
    time = 0;
    minSpeed = currentSpeed;
    if (eng::GameObject* gm = world().findWithTag("GM"))
        GSM = gm->getComponent<GameSceneManager>();
    rb = getComponent<eng::Rigidbody>();
}

void PlayerController::fixedUpdate() {
    const float step = world().time().deltaTime();
    // With JUMP_SPEED 25000 and a step of 0.02 s this is 500 × ballExtraPull. Its direction does
    // not follow world gravity, so ProcessInputInvertGravity leaves it as it is.
    if (eng::Rigidbody* body = rb.get())
        body->addForce({0, -JUMP_SPEED * step * RunTuning::ballExtraPull, 0}, eng::ForceMode::Acceleration);
    eng::Transform& t = transform();
    // The move uses the speed worked out on the step before: 20 units per second over 0.02 s is
    // 0.4 units. It is not part of the body's velocity, so a jump can set the x velocity to 0
    // without stopping the roll.
    t.setLocalPosition(t.localPosition() + t.right() * (currentSpeed * step));
    // A ramp of no length is already at its end (and 0/0 would make the speed NaN).
    const float ramp = accelerationTime > 0 ? time / accelerationTime : 1.0f;
    // currentSpeed is worked out afresh on each step, so a new pace only lasts if minSpeed and
    // maxSpeed change with it.
    currentSpeed = eng::math::smoothStep(minSpeed, maxSpeed, ramp);
    time += step;
}

// Sets gravity back to minGravity, also after an inversion, but does nothing while the shared
// gameStarted flag is off.
void PlayerController::startGame() {
    if (GameSceneManager::gameStarted)
        world().system<eng::Physics>().setGravity({0, minGravity, 0});
}

// ---- contacts, score bonuses, death ----

void PlayerController::onCollisionEnter(const eng::Collision& collision) {
    eng::GameObject* other = collision.gameObject;
    if (!other)
        return;

    // With the shield up the spike is removed and the ball rolls on. Without a subscriber to
    // OnHitSpike the spike does not kill, as nothing would act on the death.
    if (other->getComponent<SpikeController>()) {
        if (isPlumber) {
            world().destroy(other);
        } else if (!OnHitSpike.empty()) {
            startRoutine(GameOver());
            PlaySound("Death");
            CameraShake::shakeMain(world());
            if (eng::GameObject* effect = deathParticle.root.get())
                world().instantiate(*effect, transform().position(), eng::Rotation::identity());
            if (eng::MeshRenderer* mesh = meshColor.get())
                mesh->setEnabled(false);
            // With the collider off and the body kinematic, the hidden ball takes no further hits
            // or forces while GameOver waits.
            if (eng::Collider* col = playerCollider.get())
                col->setEnabled(false);
            if (eng::Rigidbody* body = rb.get())
                body->setKinematic(true);
            showObject(renderTrail, false);
            showObject(playerBallColor, false);
            showObject(playerBallShadow, false);
        }
    }
    if (matches(*other, "NoPointsBound")) {
        Landing();
        collided = true;
    }
    if (matches(*other, "SaveBlock")) {
        Landing();
        collided = true;
    }
    if (matches(*other, "Bound")) {
        world().log().line("Bounds");
        Landing();
    }
    if (other->getComponent<DestroyableBlock>()) {
        if (eng::Rigidbody* body = other->getComponent<eng::Rigidbody>()) {
            body->setKinematic(false);
            body->setUseGravity(true);
        }
        world().destroy(other, 3);
    }
}

void PlayerController::Landing() {
    // Only a landing from the air is heard: rolling on keeps touching the same ground.
    if (!canJump) {
        PlaySound("Land");
        if (LandingSquash* squash = getComponent<LandingSquash>())
            squash->squash();
    }
    // Set only after the test above, which needs the value from before this contact.
    canJump = true;
    currentFuel = 100;
    if (eng::GameObject* dust = landParticle.root.get())
        world().instantiate(*dust, transform().position() + eng::Vec3{0, -0.65f, 0}, eng::Rotation::euler(-90, 0, 0));
}

// As long as the contact lasts both jumps are given back, even when a press has just spent one.
void PlayerController::onCollisionStay(const eng::Collision& collision) {
    if (collision.gameObject && matches(*collision.gameObject, "SaveBlock")) {
        canJump = true;
        doubleJump = true;
    }
}

void PlayerController::onTriggerEnter(eng::Collider& other) {
    const eng::GameObject& o = other.gameObject();
    if (matches(o, "NoPointsBound"))
        inWinBlock = true;
    if (matches(o, "SaveBlock"))
        inWinBlock = true;
    if (matches(o, "Bound")) {
        inWinBlock = true;
        PlaySound("Bounce");
        // The bounce is an ordinary jump and needs canJump: a ball that has spent its jump gets
        // the sound and a new jump, but no upward push.
        ProcessInputJumpOnce();
        // The bounce keeps the jump available.
        canJump = true;
    }
}

eng::Routine PlayerController::GameOver() {
    co_await eng::WaitForSeconds{1};
    // A subscriber may change the list; call the ones subscribed now.
    std::vector<OnHitSpikeAction> subscribers = OnHitSpike;
    // Calling an empty std::function throws, so empty entries are skipped.
    for (auto& call : subscribers)
        if (call)
            call();
}

// score holds the points of this call, not a total, and the argument plays no part. megaScore is
// the place in the streak: four calls within five seconds give 5, 10, 15 and 15 points, with the
// labels blank, +5, +10 and +15.
void PlayerController::AddScore(float newScoreValue) {
    (void)newScoreValue;
    scoreBonusx3 = 15;
    score = 0;
    scoreBonusx0 = 5;
    scoreBonusx1 = 10;
    scoreBonusx2 = 15;
    GameSceneManager* director = GSM.get();
    auto label = [director](const char* text) {
        if (director)
            if (eng::Text* t = director->bonusScoreText.get())
                t->text = text;
    };
    if (megaScore == 0) {
        megaScore = 1;
        score = 5;
        label("");
        // Only the first step starts the timer, so the streak ends five seconds after it began,
        // however many calls follow.
        startRoutine(MultiScoreThing());
    } else if (megaScore == 1) {
        megaScore = 2;
        score = 10;
        label("+5");
    } else if (megaScore == 2) {
        megaScore = 3;
        score = 15;
        label("+10");
    } else if (megaScore == 3) {
        score = 15;
        label("+15");
    }
}

eng::Routine PlayerController::MultiScoreThing() {
    eng::Handle<GameSceneManager> director = GSM;
    if (GameSceneManager* d = director.get())
        if (eng::Text* t = d->bonusScoreText.get())
            t->setEnabled(true);
    co_await eng::WaitForSeconds{5};
    // The director may be gone after the wait, so its handle is looked up again.
    if (GameSceneManager* d = director.get())
        if (eng::Text* t = d->bonusScoreText.get())
            t->setEnabled(false);
    megaScore = 0;
    score = 0;
}

// The shield lasts ten seconds: 7 steady, then 6 blinks of 0.25 s on and 0.25 s off.
eng::Routine PlayerController::UrSuperStar() {
    // Runs on the component that started it (the revive menu): reach the ball through a handle.
    eng::Handle<PlayerController> self(this);
    isPlumber = true;
    // All three are set because fixedUpdate derives currentSpeed from the other two; with 12 at
    // both ends the ball holds 12.
    maxSpeed = 12;
    currentSpeed = 12;
    minSpeed = 12;
    world().log().line("Super is True!");
    showObject(Shield, true);
    // The shield's closing blink is a flash; with reduced motion it stays up until it goes.
    const eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    const bool blink = !(store && AccessibilityOptions::load(*store).reduceMotion);
    co_await eng::WaitForSeconds{7};
    for (int i = 0; i < 6; ++i) {
        // The ball may have been destroyed during a wait, so self is tested before a member is
        // touched.
        if (!self)
            co_return;
        showObject(Shield, true);
        co_await eng::WaitForSeconds{0.25f};
        if (!self)
            co_return;
        showObject(Shield, !blink);
        co_await eng::WaitForSeconds{0.25f};
    }
    if (!self)
        co_return;
    showObject(Shield, false);
    isPlumber = false;
}

// ---- jump styles ----

void PlayerController::PlaySound(const char* name) { AudioManager::PlayIn(world(), name); }

void PlayerController::ProcessInputJumpOnce() {
    GameSceneManager* director = GSM.get();
    if (!canJump || (director && director->gameOver))
        return;
    world().log().line("DIS 0N3");
    canJump = false;
    const float g = world().system<eng::Physics>().gravity().length();
    if (eng::Rigidbody* body = rb.get()) {
        // Without gravity there is no height to aim for: stand still rather than take NaN.
        float up = 0;
        if (g > 0) {
            // T is the whole flight time, up and down: for height 2 and g 35 it is about 0.68 s,
            // and the launch speed about 11.8. The extra pull of fixedUpdate is not counted, so
            // the real peak is lower.
            const float T = std::sqrt(jumpHeight * 8 / g);
            up = g * T * 0.5f;
        }
        // Replaces the velocity instead of adding to it, so a falling ball gets the full launch
        // speed too.
        body->setVelocity({0, up, 0});
    }
    PlaySound("Jump");
}

void PlayerController::ProcessInputDoubleJump() {
    if (canJump) {
        PlaySound("Jump");
        canJump = false;
        doubleJump = true;
    } else if (doubleJump) {
        PlaySound("Jump");
        doubleJump = false;
    }
}

// Neither reads nor spends canJump or doubleJump, so it works in the air and any number of times.
void PlayerController::ProcessInputJump4ever() {
    if (eng::Rigidbody* body = rb.get())
        body->addForce({0, JUMP_SPEED, 0}, eng::ForceMode::Impulse);
    PlaySound("Jump");
}

void PlayerController::ProcessInputJetPack() {
    if (!(currentFuel > 0))
        return;
    const float d = world().time().deltaTime();
    if (eng::Rigidbody* body = rb.get()) {
        // Thrust grows from the upward speed, up to its limit. Falling, it starts again from
        // nothing: counting a downward speed in would make the jet pack push the ball down.
        const float v = std::max(body->velocity().y, 0.0f);
        // With the default figures and a step of 0.02 s the push is v + 1.6, at most 10: it is 1.6
        // at rest and stays at 10 from an upward speed of 8.4.
        body->addForce({0, std::min(v + FLY_ACCELERATION * d, FLY_SPEED * d), 0}, eng::ForceMode::Impulse);
    }
    // At dFuel 10 per second a tank of 100 lasts ten seconds; Landing refills it.
    currentFuel = eng::math::clamp(currentFuel - dFuel * d, 0.0f, maxFuel);
    PlaySound("Walking");
}

void PlayerController::ProcessInputReverseJetPack() {
    const float d = world().time().deltaTime();
    if (eng::Rigidbody* body = rb.get())
        body->addForce({0, -FLY_SPEED * d, 0}, eng::ForceMode::Impulse);
    PlaySound("Walking");
}

// Changes gravity for the whole world, not just the ball; a second call turns it back.
void PlayerController::ProcessInputInvertGravity() {
    eng::Physics& physics = world().system<eng::Physics>();
    physics.setGravity(physics.gravity() * -1.0f);
}

void PlayerController::ProcessVoidLand() {
    if (eng::Rigidbody* body = rb.get())
        body->setVelocity({0, -2 * JUMP_SPEED, 0});
}

void PlayerController::TeleportForward() {
    const float d = world().time().deltaTime();
    eng::Transform& t = transform();
    t.setPosition(t.position() + t.transformDirection({JUMP_SPEED * d, 0, 0}));
    PlaySound("Jump");
}

void PlayerController::Shoot() {
    const eng::GameObject* bullet = bulletPrefab.root.get();
    const eng::GameObject* muzzle = bulletTransform.get();
    if (!bullet || !muzzle)
        return;
    const float now = world().time().time();
    // FireRate is a wait, not a rate: a shot at time 3 that draws 1 blocks further shots until
    // after 4.
    if (!(now > NextFire))
        return;
    FireRate = world().random().range(minFireRate, maxFireRate);
    NextFire = now + FireRate;
    // The bullet becomes a sibling of the ball, not its child, so it does not move along with it.
    eng::GameObject& shot = world().instantiate(*bullet, muzzle->transform().position(), bullet->transform().rotation(),
                                                transform().parent());
    if (auto* flight = shot.getComponent<BulletController>())
        flight->setDirection(lookingRight ? eng::Vec2{1, 0} : eng::Vec2{-1, 0});
}

// Two hops per landing: the first spends canJump and arms doubleJump, the second spends that, and
// a third does nothing until a contact gives canJump back.
void PlayerController::TeleportUpward() {
    auto hop = [this] {
        const float d = world().time().deltaTime();
        eng::Transform& t = transform();
        t.setPosition(t.position() + t.transformDirection({0, JUMP_SPEED * d, 0}));
        PlaySound("Jump");
    };
    if (canJump) {
        hop();
        canJump = false;
        doubleJump = true;
    } else if (doubleJump) {
        hop();
        doubleJump = false;
    }
}

void PlayerController::reflect(eng::Fields& f) {
    ENG_FIELD(f, deathParticle);
    ENG_FIELD(f, renderTrail);
    ENG_FIELD(f, meshColor);
    ENG_FIELD(f, playerCollider);
    ENG_FIELD(f, JUMP_SPEED);
    ENG_FIELD(f, FLY_SPEED);
    ENG_FIELD(f, FLY_ACCELERATION);
    ENG_FIELD(f, bulletPrefab);
    ENG_FIELD(f, bulletTransform);
    ENG_FIELD(f, lookingRight);
    ENG_FIELD(f, FireRate);
    ENG_FIELD(f, minFireRate);
    ENG_FIELD(f, maxFireRate);
    ENG_FIELD(f, NextFire);
    ENG_FIELD(f, GSM);
    ENG_FIELD(f, canJump);
    ENG_FIELD(f, doubleJump);
    ENG_FIELD(f, time);
    ENG_FIELD(f, minSpeed);
    ENG_FIELD(f, accelerationTime);
    ENG_FIELD(f, movementSpeed);
    ENG_FIELD(f, maxSpeed);
    ENG_FIELD(f, currentSpeed);
    ENG_FIELD(f, currentFuel);
    ENG_FIELD(f, dFuel);
    ENG_FIELD(f, maxFuel);
    ENG_FIELD(f, rb);
    ENG_FIELD(f, inWinBlock);
    ENG_FIELD(f, Shield);
    ENG_FIELD(f, jumpDistance);
    ENG_FIELD(f, jumpHeight);
    ENG_FIELD(f, minGravity);
    ENG_FIELD(f, maxGravity);
    ENG_FIELD(f, megaScore);
    ENG_FIELD(f, score);
    ENG_FIELD(f, scoreBonusx0);
    ENG_FIELD(f, scoreBonusx1);
    ENG_FIELD(f, scoreBonusx2);
    ENG_FIELD(f, scoreBonusx3);
    ENG_FIELD(f, playerBallColor);
    ENG_FIELD(f, playerBallShadow);
    ENG_FIELD(f, landParticle);
    ENG_FIELD(f, collided);

    // Scene controls bind to these strings, so changing one breaks its bindings even when the
    // method stays. The lambdas hold this and are valid only while the ball exists.
    f.op("startGame", [this] { startGame(); });
    f.op("ProcessInputJumpOnce", [this] { ProcessInputJumpOnce(); });
    f.op("ProcessInputDoubleJump", [this] { ProcessInputDoubleJump(); });
    f.op("ProcessInputJump4ever", [this] { ProcessInputJump4ever(); });
    f.op("ProcessInputJetPack", [this] { ProcessInputJetPack(); });
    f.op("ProcessInputReverseJetPack", [this] { ProcessInputReverseJetPack(); });
    f.op("ProcessInputInvertGravity", [this] { ProcessInputInvertGravity(); });
    f.op("ProcessVoidLand", [this] { ProcessVoidLand(); });
    f.op("TeleportForward", [this] { TeleportForward(); });
    f.op("TeleportUpward", [this] { TeleportUpward(); });
    f.op("Shoot", [this] { Shoot(); });
}
