/*
 * Runs one round of a ball hopping from cube to cube, from the weightless wait to the fall that
 * ends it. Each frame update puts away finished gem effects, moves and spins the ball and looks
 * for a fall, while the hops themselves come from onTriggerEnter, which sets a fresh velocity at a
 * cube. World gravity is the shared state: zero before startGame, stepped up by controlGravity as
 * the score grows, and read back to work out the next hop. The gameStarted and gameOver flags
 * decide which steps act.
 */
#include "hop/PlayerController_hop.h"

#include <algorithm>
#include <cmath>

#include "hop/GamePlayUIController.h"
#include "hop/ModelsController.h"
#include "hop/StoredCounter.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PersistentDataFolder.h"
#include "progress/StoredKeys.h"

// Without a ModelsController, a renderer or a selected model the ball keeps the look it has; the
// gem effects are prepared before that early return, so they do not depend on it.
void PlayerController_hop::start() {
    // A press of the start control can come before the first frame (input is read first).
    if (!gameStarted)
        world().system<eng::Physics>().setGravity({0, 0, 0});
    // The gem effects are made once and shown again, so a gem taken in play creates nothing.
    if (const eng::GameObject* templ = gemsExplosion.root.get())
        for (GemBurst& burst : bursts_) {
            eng::GameObject& fx = world().instantiate(*templ);
            burst.particles.clear();
            for (eng::ParticleSystem* ps : fx.getComponentsInChildren<eng::ParticleSystem>(true)) {
                ps->destroyWhenDone = false; // a kept copy goes back to waiting instead
                ps->stop();
                ps->clear();
                burst.particles.emplace_back(ps);
            }
            fx.setActive(false);
            burst.fx = &fx;
        }
    ModelsController* models = ModelsController::instance.get();
    eng::MeshRenderer* look = getComponent<eng::MeshRenderer>();
    if (!models || !look || !models->selectedModel)
        return;
    if (const ModelPrefabsInfo* info = models->infoOf(*models->selectedModel))
        if (!info->modelTexture.path.empty())
            look->material().setTexture("_MainTex", world().system<eng::RenderSystem>().texture(info->modelTexture.path));
}

// Further calls do nothing, so gravity that has already been stepped up is not put back to
// minGravity in the middle of a round.
void PlayerController_hop::startGame() {
    if (gameStarted)
        return;
    world().system<eng::Physics>().setGravity({0, minGravity, 0});
    if (GamePlayUIController* ui = uiController.get())
        ui->onGameStarted();
    gameStarted = true;
}

void PlayerController_hop::update() {
    // Not tied to gameOver, unlike the two steps after it, so an effect still showing when the
    // round ends is put away too.
    retireGemBursts();
    controlSliding();
    controlBallRotation();
    checkGameOver();
}

void PlayerController_hop::controlSliding() {
    if (!gameStarted || gameOver)
        return;
    const eng::Input& input = world().system<eng::InputSystem>().input();
    eng::Transform& t = transform();
    // A moving first finger wins over the keyboard; the axis is read only in frames without such a
    // touch.
    if (input.touchCount() > 0 && input.touches()[0].phase == eng::TouchPhase::Moved)
        t.translate({input.touches()[0].deltaPosition.x * slidingSpeed, 0, 0});
    else if (useKeyboard)
        t.translate({input.getAxis("Horizontal") * slidingSpeed * 7, 0, 0});
    const eng::Vec3 p = t.position();
    // Clamped after the move, whichever input made it, so x ends each call between -xPosLimit and
    // xPosLimit.
    t.setPosition({std::max(-xPosLimit, std::min(xPosLimit, p.x)), p.y, p.z});
}

void PlayerController_hop::controlBallRotation() {
    if (!gameStarted || gameOver)
        return;
    transform().rotateAround(transform().position(), {1, 0, 0}, 500 * world().time().deltaTime());
}

// Acts once per round: gameOver is set here and checked on entry. The ball is destroyed with a
// delay of 1, so update may still run in between and must not repeat the screenshot or the UI
// call.
void PlayerController_hop::checkGameOver() {
    if (transform().position().y >= 0 || gameOver)
        return;
    if (const auto* folder = world().find<eng::PersistentDataFolder>())
        world().system<eng::RenderSystem>().captureScreenshot(folder->file("screenshot.png"));
    // The hop's speed is dropped first, so what follows is a plain fall under the game-over
    // gravity.
    if (eng::Rigidbody* body = getComponent<eng::Rigidbody>())
        body->setVelocity({0, 0, 0});
    world().system<eng::Physics>().setGravity({0, gameOverGravity(), 0});
    if (GamePlayUIController* ui = uiController.get())
        ui->onGameOver();
    gameOver = true;
    world().destroy(&gameObject(), 1);
}

bool PlayerController_hop::hopVelocity(float g, float height, float distance, float& up, float& forward) {
    // No hop without a pull back down: the flight time would be infinite (or imaginary).
    if (!(g > 0) || !(height > 0))
        return false;
    // Up and down take equal time, so a hop of height h lasts t = sqrt(8h / g), and the upward
    // speed g * t / 2 is used up exactly at the top. With g = 35, height 2 and distance 4, t is
    // about 0.68 s, up about 11.8 and forward about 5.9.
    const float t = std::sqrt(8 * height / g);
    up = g * t / 2;
    forward = distance / t;
    return true;
}

void PlayerController_hop::controlGravity() {
    eng::Physics& physics = world().system<eng::Physics>();
    const float y = physics.gravity().y;
    // The score starts at -1, so the first cube makes it 0; the test for at least 1 keeps that 0,
    // which every rate divides, from counting as a step. A gravityRate of 0 turns the steps off
    // and also avoids a division by zero.
    if (score >= 1 && gravityRate > 0 && score % gravityRate == 0) {
        const float next = y - static_cast<float>(gravityStep);
        // The limit itself is not reached: with the default values gravity goes -35, -45, -55,
        // -65, -75 at scores 0, 10, 20, 30, 40, and at 50 the next value, -85, is not above
        // maxGravity, so it stays at -75.
        if (next > maxGravity)
            physics.setGravity({0, next, 0});
    }
}

void PlayerController_hop::onTriggerEnter(eng::Collider& col) {
    eng::GameObject& other = col.gameObject();
    if (other.compareTag("cube") && gameStarted && !gameOver) {
        ++score;
        if (GamePlayUIController* ui = uiController.get()) {
            ui->score = score;
            ui->updateScoreUITexts();
        }
        // Must come before gravity is read for the hop below, so that a step taken at this score
        // already shapes this hop.
        controlGravity();
        const eng::Collider* own = getComponent<eng::Collider>();
        const float a = own ? own->bounds().size().y : 0;
        const float b = col.bounds().size().y;
        const eng::Vec3 p = transform().position();
        // Height and z are set anew at each cube, so small landing errors do not add up over many
        // hops; x stays where the player slid it. A ball 1 high on a cube 0.5 high is placed at y
        // = 0.75.
        transform().setPosition({p.x, a / 2 + b / 2, other.transform().position().z});
        if (eng::Transform* marker = other.transform().child(0))
            marker->gameObject().setActive(true);
        eng::Physics& physics = world().system<eng::Physics>();
        const eng::Vec3 gravity = physics.gravity();
        float up = 0, forward = 0;
        // Only a downward pull makes a hop; with any other the ball keeps its motion.
        if (gravity.y < 0 && hopVelocity(gravity.length(), jumpHeight, jumpDistance, up, forward))
            if (eng::Rigidbody* body = getComponent<eng::Rigidbody>())
                body->setVelocity({0, up, forward});
    }
    if (other.compareTag("Pick Up")) {
        other.setActive(false);
        if (eng::KeyValueStore* store = world().find<eng::KeyValueStore>())
            StoredCounter::add(*store, StoredKeys::NumberOfPickUps, 1);
        if (GamePlayUIController* ui = uiController.get())
            ui->updateNumberOfGemsUITexts();
        showGemBurst();
    }
}

// Takes the copies in turn through nextBurst_, which moves on only when an effect is really shown.
// The effect appears at the ball's x and z but keeps the template's height and rotation.
void PlayerController_hop::showGemBurst() {
    const eng::GameObject* templ = gemsExplosion.root.get();
    GemBurst& burst = bursts_[nextBurst_];
    eng::GameObject* fx = burst.fx.get();
    if (!templ || !fx)
        return;
    nextBurst_ = (nextBurst_ + 1) % bursts_.size();
    burst.until = world().time().timeAsDouble() + kGemBurstSeconds;
    // Shown as a fresh copy would be: from the start, also when it was still showing an earlier gem.
    fx->setActive(false);
    for (const auto& h : burst.particles)
        if (eng::ParticleSystem* ps = h.get()) {
            ps->stop();
            ps->clear();
        }
    const eng::Vec3 p = transform().position();
    fx->transform().setPositionAndRotation({p.x, templ->transform().position().y, p.z}, templ->transform().rotation());
    fx->setActive(true);
}

// Compares against the same game clock that set until; copies that are already inactive are
// skipped.
void PlayerController_hop::retireGemBursts() {
    const double now = world().time().timeAsDouble();
    for (const GemBurst& burst : bursts_)
        if (eng::GameObject* fx = burst.fx.get(); fx && fx->activeSelf() && now >= burst.until)
            fx->setActive(false);
}

void PlayerController_hop::reflect(eng::Fields& f) {
    ENG_FIELD(f, gemsExplosion);
    ENG_FIELD(f, uiController);
    f.op("startGame", [this] { startGame(); });
}
