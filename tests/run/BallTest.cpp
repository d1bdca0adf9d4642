/*
 * Drives the ball through a built run scene and checks its motion, its contacts and its jump
 * styles. The fixture builds the scene, plays one frame of the start screen and, unless told
 * otherwise, starts the run. Contacts are mostly handed straight to the ball's collision and
 * trigger handlers, so they do not depend on objects meeting in the physics step. Delayed effects
 * are checked just before and just after they are due by advancing simulated time. Many tests set
 * charges, fuel or velocity by hand first, so that a change can be told from a leftover.
 */
#include "RunFixture.h"

#include <cmath>

#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "progress/AccessibilityOptions.h"
#include "progress/AudioManager.h"
#include "run/DestroyableBlock.h"
#include "run/RunTuning.h"
#include "run/SpikeController.h"

using namespace run_test;

namespace {

struct BallTest : RunTest {
    BallTest() { useCourse(); }

    eng::Physics& physics() { return world.system<eng::Physics>(); }

    /// Builds, runs the start screen's first frame and, when asked, starts the run.
    void ready(bool started = true) {
        build();
        world.frame();
        if (started)
            startRun();
    }

    eng::GameObject& thing(const char* name, const char* tag = "Untagged") {
        auto& go = world.createObject(name);
        go.setTag(tag);
        go.addComponent<eng::BoxCollider>();
        return go;
    }
    // Builds the contact by hand and calls the handler at once, so its effects can be checked on
    // the next line without stepping the world.
    void touch(eng::GameObject& other) {
        eng::Collision c;
        c.collider = other.getComponent<eng::Collider>();
        c.rigidbody = other.getComponent<eng::Rigidbody>();
        c.gameObject = &other;
        ball->onCollisionEnter(c);
    }
    // Matches the start of the name, so copies whose names carry a suffix are counted too.
    int countNamed(const std::string& name) {
        int n = 0;
        for (auto* o : world.sceneObjects())
            n += o->name().rfind(name, 0) == 0;
        return n;
    }
};

// ---- motion and gravity ----

TEST_F(BallTest, RollsAtTwentyFromTheFirstStepOnTheFirstLevels) {
    ready();
    for (int i = 0; i < 20; ++i) {
        // Measuring each step by itself shows that there is no run-up: the first step already
        // covers 20 * 0.02 = 0.4 units.
        const float before = ball->transform().position().x;
        world.frame(0.02); // one physics step
        ASSERT_NEAR(ball->transform().position().x - before, 20 * 0.02f, 1e-4f);
        ASSERT_FLOAT_EQ(ball->currentSpeed, 20);
    }
}

TEST_F(BallTest, ExtraPullActsOnTopOfWorldGravity) {
    ready();
    body->setKinematic(false);
    // With the body's own gravity off, the ball's extra pull is the only thing left to change its
    // vertical speed.
    body->setUseGravity(false);
    world.frame(0.02);
    // JUMP_SPEED 60: 60 × 0.02 × −55 = −66 units/s² for one 0.02-s step.
    EXPECT_NEAR(body->velocity().y, -66 * 0.02f, 1e-3f);
}

// The content generator proves pieces clearable stepping at the shared physics step: it must be
// the step the engine runs.
TEST_F(BallTest, TheSharedPhysicsStepIsTheEnginesFixedStep) {
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), RunTuning::physicsStep);
}

TEST_F(BallTest, StartGameReappliesGravityOnlyOnceTheRunHasStarted) {
    ready(false);
    // A value the game does not use, so any reapplied gravity would show. It must survive the
    // first startGame and give way to -35 after the second.
    physics().setGravity({0, -10, 0});
    ball->startGame();
    EXPECT_EQ(physics().gravity(), (eng::Vec3{0, -10, 0}));
    gsm->StartGame();
    ball->startGame();
    EXPECT_EQ(physics().gravity(), (eng::Vec3{0, -35, 0}));
}

// ---- contacts and death ----

TEST_F(BallTest, SpikeKillsAfterOneSecond) {
    ready();
    auto& mesh = ball->gameObject().addComponent<eng::MeshRenderer>();
    ball->meshColor = &mesh;
    // A template stands in the world as a pattern only; the death must leave a live copy of it at
    // the spot where the ball was hit.
    auto& effect = world.createTemplateObject("DeathBurst");
    ball->deathParticle.root = &effect;
    putBall(12, 1);
    auto& spike = thing("Spike");
    spike.addComponent<SpikeController>();

    touch(spike);
    EXPECT_FALSE(mesh.enabled());
    EXPECT_FALSE(ball->playerCollider->enabled());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(ball->renderTrail->activeSelf());
    EXPECT_FALSE(ball->playerBallColor->activeSelf());
    EXPECT_FALSE(ball->playerBallShadow->activeSelf());
    // The copy is found under the template's name, hence the check that the object found is not
    // the template itself.
    eng::GameObject* burst = world.findByName("DeathBurst");
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(burst->isTemplate());
    EXPECT_EQ(burst->transform().position(), (eng::Vec3{12, 1, 0}));

    // 0.9 s and then 1.1 s after the hit lie on either side of the one-second delay. The ball
    // rolls on in between, although its body is kinematic and its collider is off.
    tw.simulate(0.9);
    EXPECT_FALSE(gsm->gameOver);
    EXPECT_GT(ball->transform().position().x, 12); // still rolling, invisible
    tw.simulate(0.2);
    EXPECT_TRUE(gsm->gameOver);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0);
    EXPECT_TRUE(menu->ADButton->activeSelf());

    // Revive: body, collider and looks come back.
    gsm->ResetScore();
    EXPECT_FALSE(gsm->gameOver);
    EXPECT_TRUE(ball->playerCollider->enabled());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(ball->renderTrail->activeSelf());
}

TEST_F(BallTest, ABallRevivedAfterAFallStartsAtRest) {
    ready();
    body->setKinematic(false);
    body->setUseGravity(true);
    tw.simulate(2); // nothing under it: it falls out of bounds
    ASSERT_TRUE(gsm->gameOver);
    ASSERT_LT(body->velocity().y, -20);

    gsm->ResetScore();
    // Game over stops time, and with a time scale of 0 the frame below would not move the ball and
    // could not reveal leftover speed.
    world.time().setTimeScale(1);
    putBall(0, 0);
    world.frame();
    EXPECT_FALSE(gsm->gameOver) << "the fall's speed carried over into the revive";
    // At 20 units/s a single 0.02 s step would drop the ball 0.4 units, well beyond the 0.1
    // allowed. Starting from rest, gravity and the extra pull move it only about 0.04.
    EXPECT_GT(ball->transform().position().y, -0.1f);
}

TEST_F(BallTest, SpikeOnTheStartScreenDoesNothing) {
    ready(false);
    auto& spike = thing("Spike");
    spike.addComponent<SpikeController>();
    touch(spike);
    EXPECT_TRUE(ball->playerCollider->enabled());
    EXPECT_FALSE(spike.destroyPending());
    // Longer than the one-second death delay, so a death merely put off would show as well.
    tw.simulate(1.5);
    EXPECT_FALSE(gsm->gameOver);
}

TEST_F(BallTest, ShieldBreaksSpikesForTenSeconds) {
    ready();
    // The routine runs up to its first wait as soon as it is started, so the log line and the
    // shield can be checked without a frame.
    menu->startRoutine(ball->UrSuperStar());
    EXPECT_TRUE(world.log().contains("Super is True!"));
    EXPECT_TRUE(ball->shieldUp());
    EXPECT_TRUE(ball->Shield->activeSelf());

    auto& spike = thing("Spike");
    spike.addComponent<SpikeController>();
    touch(spike);
    // The spike is marked for destruction and the ball keeps its collider: the contact costs the
    // spike, not the run.
    EXPECT_TRUE(spike.destroyPending());
    EXPECT_TRUE(ball->playerCollider->enabled());

    tw.simulate(7.1);
    EXPECT_TRUE(ball->shieldUp());
    EXPECT_FLOAT_EQ(ball->currentSpeed, 12); // level 1 does not rewrite the speeds
    // 7.1 + 2.8 = 9.9 s, just inside the ten seconds; the 0.2 s that follow take it to 10.1 s,
    // just past them.
    tw.simulate(2.8);
    EXPECT_TRUE(ball->shieldUp()); // blinking still protects
    tw.simulate(0.2);
    EXPECT_FALSE(ball->shieldUp());
    EXPECT_FALSE(ball->Shield->activeSelf());
    EXPECT_FLOAT_EQ(ball->maxSpeed, 12);
}

// The shield's closing blink is a flash: with reduced motion it stays up until it goes.
TEST_F(BallTest, ShieldBlinksBeforeItGoesUnlessMotionIsReduced) {
    ready();
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        AccessibilityOptions options;
        options.reduceMotion = reduced;
        // Saved before the routine starts, so that the setting is in the store for the whole life
        // of this shield.
        ASSERT_TRUE(options.save(tw.store()));
        menu->startRoutine(ball->UrSuperStar());
        // Skips the steady part of the shield, so the frames counted below fall in its closing
        // phase.
        tw.simulate(7.05);
        int hiddenFrames = 0;
        while (ball->shieldUp()) {
            // Counts frames in which the shield still protects but its object is hidden. Full
            // motion must give at least one, reduced motion none.
            hiddenFrames += !ball->Shield->activeSelf();
            world.frame();
        }
        EXPECT_EQ(hiddenFrames > 0, !reduced);
        EXPECT_FALSE(ball->Shield->activeSelf());
    }
}

TEST_F(BallTest, LandingsRestoreTheJumpAndFuel) {
    ready();
    auto& dust = world.createTemplateObject("Dust");
    ball->landParticle.root = &dust;
    struct Case {
        const char* name;
        const char* tag;
        bool collided;
        bool logsBounds;
    };
    const Case cases[] = {{"SaveBlock", "SaveBlock", true, false},
                          {"Ground", "NoPointsBound", true, false},
                          {"Bound", "Untagged", false, true}};
    // The third case carries the default tag, so its name alone has to mark it as a landing. It
    // also differs in leaving collided false and logging "Bounds".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spent charge, low fuel, a false flag and an empty log keep one case's results from
        // passing for the next one's.
        ball->canJump = false;
        ball->currentFuel = 3;
        ball->collided = false;
        world.log().clear();
        const int before = countNamed("Dust");
        touch(thing(c.name, c.tag));
        EXPECT_TRUE(ball->canJump);
        EXPECT_FLOAT_EQ(ball->currentFuel, 100);
        EXPECT_EQ(ball->collided, c.collided);
        EXPECT_EQ(world.log().contains("Bounds"), c.logsBounds);
        // The count is relative to the one taken just before the contact, so dust from earlier
        // cases does not matter. A block that matches by both name and tag must still give one
        // puff, not two.
        EXPECT_EQ(countNamed("Dust"), before + 1); // named and tagged alike: one landing
    }
}

TEST_F(BallTest, BoundTriggerWithoutAChargeKeepsTheJump) {
    ready();
    // With the charge already spent, the trigger must not jump, so the jump's log line stays
    // absent, yet the ball leaves with a charge.
    ball->canJump = false;
    auto& pad = thing("Bound");
    ball->onTriggerEnter(*pad.getComponent<eng::Collider>());
    EXPECT_FALSE(world.log().contains("DIS 0N3"));
    EXPECT_TRUE(ball->canJump);
    EXPECT_TRUE(ball->inWinBlock);
}

// A landing from the air, a bounce pad, a death and a level clear are each heard once; rolling on along the
// ground is not a landing.
TEST_F(BallTest, LandingBounceDeathAndClearEachPlayTheirSoundOnce) {
    ready();
    world.createObject("Sound Manager").addComponent<AudioManager>(); // no records: plays are logged
    world.frame();
    // With no sound records each attempt to play logs a "not found" line, so counting those lines
    // counts the plays.
    auto heard = [&](const char* name) { return world.log().count(std::string("Sound: ") + name + " not found!"); };
    auto& ground = thing("SaveBlock");
    touch(ground); // rolling on: the jump was never used
    EXPECT_EQ(heard("Land"), 0);
    // A spent charge is what marks the ball as airborne. The first touch restores it and is heard;
    // the second finds it restored and counts as rolling on.
    ball->canJump = false; // in the air after a jump
    touch(ground);
    touch(ground);
    EXPECT_EQ(heard("Land"), 1);

    auto& pad = thing("Bound");
    ball->onTriggerEnter(*pad.getComponent<eng::Collider>());
    EXPECT_EQ(heard("Bounce"), 1);

    ball->OnHitSpike.push_back([] {});
    auto& spike = thing("Spike");
    spike.addComponent<SpikeController>();
    touch(spike);
    EXPECT_EQ(heard("Death"), 1);

    gsm->OnGameWin();
    // The count covers both calls, so the second must add no sound.
    gsm->OnGameWin(); // the next win piece starts the clear again
    EXPECT_EQ(heard("LevelClear"), 1);
}

TEST_F(BallTest, SaveBlockContactRestoresBothCharges) {
    ready();
    ball->canJump = ball->doubleJump = false;
    auto& ground = thing("SaveBlock");
    eng::Collision c;
    c.gameObject = &ground;
    // Calls the stay handler, not the enter handler: ongoing contact has to refill both charges as
    // well.
    ball->onCollisionStay(c);
    EXPECT_TRUE(ball->canJump);
    EXPECT_TRUE(ball->doubleJump);
}

TEST_F(BallTest, DestroyableBlockFallsAndIsGoneAfterThreeSeconds) {
    ready();
    auto& block = thing("Crumble");
    block.transform().setPosition({30, 5, 0});
    auto& rb = block.addComponent<eng::Rigidbody>();
    // Held kinematic and without gravity, the block hangs still until the contact releases it.
    rb.setKinematic(true);
    rb.setUseGravity(false);
    block.addComponent<DestroyableBlock>();
    // The handle turns false once the object is destroyed, so the end of the block can be checked
    // without touching a dead reference.
    eng::Handle<eng::GameObject> h(&block);
    touch(block);
    EXPECT_FALSE(rb.isKinematic());
    EXPECT_TRUE(rb.useGravity());
    tw.simulate(0.5);
    ASSERT_TRUE(h);
    // Half a second under gravity 35 is a drop of about 4.4 units from height 5, so the limit of
    // 4.5 is easily met.
    EXPECT_LT(h->transform().position().y, 4.5f);
    // 0.5 + 2.4 = 2.9 s keeps the block; another 0.2 s takes it past three seconds and it is gone.
    tw.simulate(2.4);
    EXPECT_TRUE(h);
    tw.simulate(0.2);
    EXPECT_FALSE(h);
}

// ---- jump styles ----

TEST_F(BallTest, SingleJumpReachesJumpHeightUnderWorldGravity) {
    ready();
    body->setKinematic(false);
    ASSERT_EQ(physics().gravity(), (eng::Vec3{0, -35, 0}));
    ball->ProcessInputJumpOnce();
    EXPECT_TRUE(world.log().contains("DIS 0N3"));
    // sqrt(2 * 35 * 2), about 11.83 units/s, is the speed that rises 2 units against gravity 35.
    EXPECT_NEAR(body->velocity().y, std::sqrt(140.0f), 1e-4f);
    EXPECT_FLOAT_EQ(body->velocity().x, 0);
    EXPECT_FALSE(ball->canJump);

    // A falling speed set by hand shows that a press without a charge leaves the velocity
    // untouched and logs nothing new.
    body->setVelocity({0, -3, 0});
    ball->ProcessInputJumpOnce(); // no charge left
    EXPECT_FLOAT_EQ(body->velocity().y, -3);
    EXPECT_EQ(world.log().count("DIS 0N3"), 1);

    ball->canJump = true;
    // Inverting gravity spends no charge, since the jump after it still fires. The takeoff speed
    // depends on the strength of gravity and not its sign, so it stays upward.
    ball->ProcessInputInvertGravity();
    EXPECT_EQ(physics().gravity(), (eng::Vec3{0, 35, 0}));
    ball->ProcessInputJumpOnce(); // still upwards
    EXPECT_NEAR(body->velocity().y, std::sqrt(140.0f), 1e-4f);

    ball->canJump = true;
    gsm->gameOver = true;
    body->setVelocity({0, 0, 0});
    ball->ProcessInputJumpOnce();
    EXPECT_FLOAT_EQ(body->velocity().y, 0);
    // A press after game over is refused before the charge is spent.
    EXPECT_TRUE(ball->canJump);
}

TEST_F(BallTest, TwoChargeStylesSpendFirstThenSecond) {
    ready();
    ball->ProcessInputDoubleJump();
    EXPECT_FALSE(ball->canJump);
    EXPECT_TRUE(ball->doubleJump);
    // The second press spends doubleJump because canJump is already gone; a third finds neither
    // and changes nothing.
    ball->ProcessInputDoubleJump();
    EXPECT_FALSE(ball->doubleJump);
    ball->ProcessInputDoubleJump();
    EXPECT_FALSE(ball->canJump || ball->doubleJump);

    ball->canJump = ball->doubleJump = true;
    const float y0 = ball->transform().position().y;
    const float hop = ball->JUMP_SPEED * world.time().deltaTime();
    ball->TeleportUpward();
    ball->TeleportUpward();
    ball->TeleportUpward();
    // Three presses with two charges give two hops of JUMP_SPEED times the frame time; the third
    // must not move the ball.
    EXPECT_NEAR(ball->transform().position().y, y0 + 2 * hop, 1e-4f);
}

TEST_F(BallTest, TeleportForwardFollowsTheBallsOwnAxes) {
    ready();
    putBall(5);
    // A quarter turn about z points the ball's own x axis along world y, so going forward raises
    // it and leaves x at 5.
    ball->transform().setRotation(eng::Rotation::euler(0, 0, 90));
    const float d = world.time().deltaTime();
    ball->TeleportForward();
    EXPECT_NEAR(ball->transform().position().x, 5, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, ball->JUMP_SPEED * d, 1e-3f);
}

TEST_F(BallTest, JetPackFuelClampsBetweenZeroAndMax) {
    ready();
    const float d = world.time().deltaTime();
    struct Case {
        float fuel, maxFuel, after;
    };
    // Fuel burns at 10 per second, so a 0.02 s frame takes 50 to 49.8. A nearly empty tank stops
    // at 0 and an overfull one is cut to maxFuel. A tank at zero or below is left as it is, which
    // is why -1 stays -1.
    const Case cases[] = {{0, 100, 0}, {-1, 100, -1}, {0.05f, 100, 0}, {50, 100, 50 - 10 * d}, {150, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel);
        ball->currentFuel = c.fuel;
        ball->maxFuel = c.maxFuel;
        ball->ProcessInputJetPack();
        EXPECT_FLOAT_EQ(ball->currentFuel, c.after);
    }
}

TEST_F(BallTest, VoidLandSlamsStraightDown) {
    ready();
    body->setKinematic(false);
    // Speed on all three axes shows that the slam replaces the whole velocity: the sideways parts
    // become 0 and the upward 4 is not added to the -120.
    body->setVelocity({3, 4, 5});
    ball->ProcessVoidLand();
    EXPECT_EQ(body->velocity(), (eng::Vec3{0, -120, 0}));
}

} // namespace
