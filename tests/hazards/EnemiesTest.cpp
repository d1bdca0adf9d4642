/*
 * Drives enemy shooters, scheduled weapons, gravity-flipping dragons and randomly facing
 * controllers through frames of a headless world and checks what they leave behind. The fixture
 * prepares tagged bullet and flash templates and a muzzle object, so shots can be counted by tag
 * and by logged sound lines. A component settles its starting values on its first frame, so tests
 * that need chosen timers run one frame and only then write the fields. Table-driven tests reuse
 * one world and log for their rows and clean up after each row, as the counts cover the whole
 * world.
 */
#include <cmath>
#include <set>
#include <string>

#include "HazardsFixture.h"
#include "hazards/Done_WeaponController.h"
#include "hazards/Dragon.h"
#include "hazards/EnemyController.h"
#include "hazards/EnemyShoots.h"
#include "hazards/Lifetime.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "progress/AudioManager.h"

using hazards_test::HazardsTest;

// The scene's AudioManager holds no records, so each sound asked of it leaves one log line: the
// tests count shots by those lines.
struct EnemiesTest : HazardsTest {
    eng::GameObject* bulletTpl = nullptr;
    eng::GameObject* flashTpl = nullptr;
    eng::GameObject* muzzle = nullptr;

    // The bullet template is turned 90 degrees about z so that a test can tell whether a shot kept
    // the template's orientation or took its spawn point's. The muzzle stands at (0, 1, 0), away
    // from the origin. Neither template is itself found by tag: the tests expect a count of 0
    // before the first shot.
    EnemiesTest() {
        world.createObject("Audio").addComponent<AudioManager>();
        bulletTpl = &world.createTemplateObject("EnemyBullet");
        bulletTpl->setTag("EnemyBullet");
        bulletTpl->transform().setRotation(eng::Rotation::euler(0, 0, 90));
        flashTpl = &world.createTemplateObject("Flash");
        flashTpl->setTag("Flash");
        muzzle = &world.createObject("Muzzle");
        muzzle->transform().setPosition({0, 1, 0});
    }
    // The text after the name matters: without it, a search for LaserShotEnemy could also match
    // the lines of LaserShotEnemy2.
    int sounds(const char* name) { return world.log().count(std::string("Sound: ") + name + " not found!"); }
    size_t count(const char* tag) { return world.findAllWithTag(tag).size(); }

    // Wires up a shooter but runs no frame, so cooldown, arming and timer are still undrawn when
    // it returns. Values written to them before the first frame are lost.
    EnemyShoots& enemy(eng::Vec3 at) {
        auto& o = world.createObject("Enemy");
        o.transform().setPosition(at);
        auto& e = o.addComponent<EnemyShoots>();
        e.bulletPrefab.root = bulletTpl;
        e.effect.root = flashTpl;
        e.muzzleFlashEnemyPosition = muzzle;
        return e;
    }
};

TEST_F(EnemiesTest, AnEnemysFirstFrameDrawsItsCooldownArmingAndTimer) {
    // Comparing whole sets checks both directions: no value outside the range turns up, and none
    // inside it is missing. With 200 draws, even one of the nine timer values is all but certain
    // to appear if the draw is even.
    std::set<float> cooldowns, probs, timers;
    for (int i = 0; i < 200; ++i) {
        EnemyShoots& e = enemy({0, 0, 0});
        // -1 lies outside the three expected sets, so a field that start() failed to draw would
        // show up as an extra member.
        e.SHOOT_COOLDOWN = e.shootProb = e.shootTimer = -1; // overwritten
        e.start();
        cooldowns.insert(e.SHOOT_COOLDOWN), probs.insert(e.shootProb), timers.insert(e.shootTimer);
        world.destroy(&e.gameObject());
    }
    EXPECT_EQ(cooldowns, (std::set<float>{4, 5, 6, 7}));
    EXPECT_EQ(probs, (std::set<float>{1, 2}));
    EXPECT_EQ(timers, (std::set<float>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(EnemiesTest, AnArmedEnemyFiresOnItsCooldown) {
    // The timer gives the first shot and the cooldown the gap after it. With 2 and 5, shots fall
    // at about 2 s and 7 s, hence none by 1.9 s, one by 2.05 s and two by 7.1 s. With 2 and 4 they
    // fall at about 2, 6, 10 and 14 s, which makes four by 14.1 s.
    struct Case {
        float timer, cooldown;
        double seconds;
        size_t bullets;
    } cases[] = {
        {2, 5, 1.9, 0}, {2, 5, 2.05, 1}, {2, 5, 7.0, 1}, {2, 5, 7.1, 2}, {2, 4, 14.1, 4}, {0, 4, 0.02, 1},
    };
    for (const Case& c : cases) {
        EnemyShoots& e = enemy({3, 2, 1});
        // The first frame draws the three fields at random, so the row's values must be written
        // after it.
        tw.frames(1);
        e.shootProb = 2, e.shootTimer = c.timer, e.SHOOT_COOLDOWN = c.cooldown;
        tw.simulate(c.seconds);
        EXPECT_EQ(count("EnemyBullet"), c.bullets) << c.timer << "/" << c.cooldown << " after " << c.seconds;
        EXPECT_EQ(count("Flash"), c.bullets);
        EXPECT_EQ(sounds("LaserShotEnemy"), static_cast<int>(c.bullets));
        for (auto* b : world.findAllWithTag("EnemyBullet")) {
            // The bullet template has no component that moves it, so a bullet still lies where it
            // was fired: at the enemy, while the flash appears at the muzzle.
            EXPECT_EQ(b->transform().position(), (eng::Vec3{3, 2, 1}));
            EXPECT_NEAR(b->transform().eulerAngles().z, 90, 1e-3) << "the template's own orientation";
        }
        for (auto* f : world.findAllWithTag("Flash"))
            EXPECT_EQ(f->transform().position(), muzzle->transform().position());
        // World and log serve the next row too, so leftover bullets, flashes or sound lines would
        // be added to its counts.
        world.destroy(&e.gameObject());
        for (auto* o : world.findAllWithTag("EnemyBullet"))
            world.destroy(o);
        for (auto* o : world.findAllWithTag("Flash"))
            world.destroy(o);
        tw.frames(1);
        world.log().clear();
    }
}

TEST_F(EnemiesTest, AnUnarmedEnemyArmsItselfAtRandomAndThenStaysArmed) {
    int armedAfterOne = 0;
    for (int i = 0; i < 100; ++i) {
        EnemyShoots& e = enemy({0, 0, 0});
        tw.frames(1);
        // A timer of 100 s cannot run out in the 41 frames that follow, which take under a second,
        // so only the arming draw is at work.
        e.shootProb = 1, e.shootTimer = 100;
        tw.frames(1);
        armedAfterOne += e.shootProb >= 2;
        tw.frames(40);
        // Exactly 2 after 40 more frames shows that arming is not drawn again once reached;
        // otherwise many enemies would be back at 1 here.
        EXPECT_EQ(e.shootProb, 2);
        world.destroy(&e.gameObject());
    }
    // Wide bounds around an even chance: 50 of 100 are expected with a standard deviation of 5, so
    // a fair draw practically never leaves them.
    EXPECT_GT(armedAfterOne, 25);
    EXPECT_LT(armedAfterOne, 75);
}

TEST_F(EnemiesTest, APausedShotResetsItsTimerWithoutABullet) {
    EnemyShoots& e = enemy({0, 0, 0});
    tw.frames(1);
    // Armed with the timer run out, the enemy is due to fire on the next frame, which is already a
    // paused one.
    e.shootProb = 2, e.shootTimer = 0, e.SHOOT_COOLDOWN = 4;
    world.time().setTimeScale(0);
    tw.frames(30);
    EXPECT_EQ(count("EnemyBullet"), 0u);
    EXPECT_EQ(count("Flash"), 1u);
    EXPECT_EQ(sounds("LaserShotEnemy"), 1) << "once per pause";
    // The reset is what limits the pause to one flash and one sound: with time stopped the timer
    // stays at 4, whereas at 0 the shot would come due on all 30 frames.
    EXPECT_EQ(e.shootTimer, 4);
}

TEST_F(EnemiesTest, AnEnemyGoesBelowTheFallLimitOrOnItsGroundTag) {
    // The limit lies between -19.9 and -20.1, and being armed does not spare an enemy below it.
    // The tag compared with GroundTagName is the enemy's own: the touched object is only named
    // Ground and gets no tag. The last row shows that a matching tag does nothing until a trigger
    // is entered.
    struct Case {
        float y;
        bool armed;
        const char* tag;
        const char* groundTag;
        bool trigger;
        bool survives;
    } cases[] = {
        {-19.9f, false, "Untagged", "Ground", false, true}, {-20.1f, false, "Untagged", "Ground", false, false},
        {-25, true, "Untagged", "Ground", false, false},    {0, false, "Ground", "Ground", true, false},
        {0, false, "Enemy", "Ground", true, true},          {0, false, "Ground", "Ground", false, true},
    };
    for (const Case& c : cases) {
        EnemyShoots& e = enemy({0, 0, 0});
        e.gameObject().setTag(c.tag);
        e.GroundTagName = c.groundTag;
        // The handle turns false once the object is gone, so the outcome can be read without
        // touching a dead reference.
        eng::Handle<eng::GameObject> h(&e.gameObject());
        tw.frames(1);
        if (c.armed)
            e.shootProb = 2, e.shootTimer = 100;
        e.transform().setPosition({0, c.y, 0});
        if (c.trigger) {
            auto& ground = world.createObject("Ground");
            // Calling the handler directly keeps the row independent of physics steps and of how
            // the colliders overlap.
            e.onTriggerEnter2D(ground.addComponent<eng::BoxCollider2D>());
        }
        tw.frames(2);
        EXPECT_EQ(static_cast<bool>(h), c.survives) << c.y << " " << c.tag;
        if (h)
            world.destroy(h.get());
    }
}

TEST_F(EnemiesTest, AWeaponFiresOnItsSchedule) {
    // Shots fall at the delay and then at multiples of the rate: 1, 1.5 and 2 s make three by 2.05
    // s, and 0, 1, 2 and 3 s make four by 3.05 s. If the later rate of 0.1 took effect, the third
    // row would see about eleven shots instead of three.
    struct Case {
        const char* what;
        float delay, rate;
        double seconds;
        int shots;
        // A negative value leaves the rate as it was set before the first frame.
        float rateAfterStart = -1; // a later change of fireRate
    } cases[] = {
        {"before the delay", 1, 0.5f, 0.95, 0},
        {"at the delay, then each 0.5 s", 1, 0.5f, 2.05, 3},
        {"the schedule is fixed on the first frame", 1, 0.5f, 2.05, 3, 0.1f},
        {"no delay", 0, 1, 3.05, 4},
        {"a rate of 0 fires once", 0.5f, 0, 3, 1},
    };
    for (const Case& c : cases) {
        auto& o = world.createObject("Weapon");
        auto& spawn = world.createObject("Spawn");
        spawn.transform().setPosition({4, 5, 6});
        spawn.transform().setRotation(eng::Rotation::euler(0, 45, 0));
        auto& w = o.addComponent<Done_WeaponController>();
        w.shot.root = bulletTpl;
        w.shotSpawn = &spawn;
        w.delay = c.delay, w.fireRate = c.rate;
        w.effect.root = flashTpl;
        w.muzzleFlashEnemyPosition = muzzle;
        tw.frames(1);
        if (c.rateAfterStart >= 0)
            w.fireRate = c.rateAfterStart;
        // The frame already run took 1/60 s, so it is taken off to make the row's seconds count
        // from the weapon's start.
        tw.simulate(c.seconds - 1.0 / 60);
        EXPECT_EQ(static_cast<int>(count("EnemyBullet")), c.shots) << c.what;
        EXPECT_EQ(static_cast<int>(count("Flash")), c.shots) << c.what;
        EXPECT_EQ(sounds("LaserShotEnemy2"), c.shots) << c.what;
        for (auto* b : world.findAllWithTag("EnemyBullet")) {
            // Unlike an EnemyShoots bullet, the shot takes both position and rotation from its
            // spawn object, here 45 degrees about y.
            EXPECT_EQ(b->transform().position(), (eng::Vec3{4, 5, 6}));
            EXPECT_NEAR(b->transform().eulerAngles().y, 45, 1e-3);
        }
        world.destroy(&o);
        for (auto* x : world.findAllWithTag("EnemyBullet"))
            world.destroy(x);
        for (auto* x : world.findAllWithTag("Flash"))
            world.destroy(x);
        tw.frames(1);
        world.log().clear();
    }
}

TEST_F(EnemiesTest, AWeaponWaitsWhilePaused) {
    auto& w = world.createObject("Weapon").addComponent<Done_WeaponController>();
    w.shot.root = bulletTpl;
    w.shotSpawn = muzzle;
    w.fireRate = 0.5f, w.delay = 0.5f;
    tw.frames(1);
    world.time().setTimeScale(0);
    // At a delay and rate of 0.5 s, three running seconds would have brought several shots.
    tw.simulate(3);
    EXPECT_EQ(count("EnemyBullet"), 0u);
    world.time().setTimeScale(1);
    // Game time is now the first frame plus 0.55 s, past the delay of 0.5 s but short of the
    // second shot at 1 s. Exactly one bullet also shows that shots missed during the pause are not
    // made up.
    tw.simulate(0.55);
    EXPECT_EQ(count("EnemyBullet"), 1u);
}

TEST_F(EnemiesTest, ShotsWithALifetimeKeepAnEndlessRunsObjectCountBounded) {
    // Thirty game minutes of a gun battery and an armed enemy, in 0.1-s frames.
    eng::test::TestWorld slow(7, 0.1);
    eng::World& w = slow.world();
    auto& shotTpl = w.createTemplateObject("Shot");
    shotTpl.addComponent<Lifetime>().seconds = 2;
    auto& gun = w.createObject("Battery").addComponent<Done_WeaponController>();
    gun.shot.root = &shotTpl;
    gun.shotSpawn = &gun.gameObject();
    gun.effect.root = &shotTpl;
    gun.muzzleFlashEnemyPosition = &gun.gameObject();
    gun.fireRate = 0.3f;
    auto& e = w.createObject("Enemy").addComponent<EnemyShoots>();
    e.bulletPrefab.root = &shotTpl;
    slow.frames(1);
    const size_t base = w.objectCount();
    size_t most = 0;
    for (int minute = 0; minute < 30; ++minute) {
        slow.simulate(60);
        most = std::max(most, w.objectCount());
    }
    // In 2 s a rate of 0.3 s gives about seven shots; the bound allows eight, doubled for their
    // flashes, plus two for the enemy, whose cooldown is at least 4 s. Without the lifetime, 30
    // minutes would pile up some 12000 objects from the battery alone.
    EXPECT_LE(most, base + 2 * 8 + 2) << "two seconds of shots and flashes at most";
    // Guards against passing because nothing was fired.
    EXPECT_GT(most, base);
}

TEST_F(EnemiesTest, EachDragonFlipsTheWorldsGravity) {
    for (int dragons : {0, 1, 2, 3}) {
        // Gravity belongs to a world, so a new one for each count keeps earlier flips out. Two
        // dragons cancel out to -35, while one or three leave 35.
        eng::test::TestWorld fresh;
        auto& physics = fresh->system<eng::Physics>();
        physics.setGravity({0, -35, 0});
        for (int i = 0; i < dragons; ++i)
            fresh->createObject("Dragon").addComponent<Dragon>();
        fresh.frames(1);
        EXPECT_EQ(physics.gravity().y, dragons % 2 ? 35 : -35) << dragons;
    }
    auto& physics = world.system<eng::Physics>();
    physics.setGravity({0, -35, 0});
    auto& d = world.createObject("Dragon");
    d.addComponent<Dragon>();
    tw.frames(1);
    world.destroy(&d);
    tw.frames(2);
    EXPECT_EQ(physics.gravity().y, 35) << "the flip outlives the dragon";
}

TEST_F(EnemiesTest, AnEnemyControllerFacesEitherWay) {
    int right = 0, left = 0;
    for (int i = 0; i < 60; ++i) {
        auto& c = world.createObject("E").addComponent<EnemyController>();
        tw.frames(1);
        right += c.direction == eng::Vec2{1, 0};
        left += c.direction == eng::Vec2{-1, 0};
    }
    // The sum rules out a direction other than the two unit vectors; the loose bounds below only
    // ask that both sides come up.
    EXPECT_EQ(right + left, 60);
    EXPECT_GT(right, 10);
    EXPECT_GT(left, 10);
}

TEST_F(EnemiesTest, EnemiesLeaveTheWorldsRandomSourceToTheCourse) {
    // The course is drawn from the world's source: what enemies draw each frame must not shift it,
    // or one seed would lay another course at another frame rate.
    eng::test::TestWorld quiet(5), busy(5);
    auto& e = busy->createObject("Enemy").addComponent<EnemyShoots>();
    busy->createObject("Facing").addComponent<EnemyController>();
    busy.frames(1);
    // Unarmed with a long timer, the enemy draws for its arming frame after frame until it
    // succeeds, which is the drawing that must not reach the world's source.
    e.shootProb = 1, e.shootTimer = 100; // drawing again every unarmed frame
    busy.frames(30);
    // 31 frames match the busy world's 1 + 30. With equal seeds and equal frame counts, the next
    // values agree only if the enemies took nothing from the shared sequence.
    quiet.frames(31);
    EXPECT_EQ(busy->random().value(), quiet->random().value());
}
