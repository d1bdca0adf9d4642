/*
 * Plays the hop game in a small field built in code and checks cubes, colours, gems, steering,
 * scoring and gravity frame by frame. build() wires the parts, and the next frame runs their
 * starts, which lay the cubes and fill the gem pool; after that a test starts the game or drives
 * one method or routine directly. In play, the ball's landings raise the score and the gravity,
 * while a volume trailing behind sends passed cubes to a queue from which spawnCubes() lays them
 * in front again. Cubes, both queues and the current colour are shared state, so many tests put a
 * cube into the queue themselves to force a spawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "HopFixture.h"
#include "hop/CameraController.h"
#include "hop/CubeController.h"
#include "hop/GamePlayUIController.h"
#include "hop/PlayerController_hop.h"
#include "progress/AccessibilityOptions.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Bitmap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

using hop_test::HopTest;

namespace {

// Colours that no entry of the other palette equals, so an exact comparison shows which palette
// and which place in it is in use.
const eng::Rgba A{1, 0, 0}, B{0, 1, 0}, C{0, 0, 1};
/// A palette for colour-blind players, as the scene gives it.
const eng::Rgba safe[] = {{0.34f, 0.71f, 0.91f}, {0.84f, 0.37f, 0}, {0.94f, 0.89f, 0.26f}};

/// A small field: the first cube under the ball, the gem template, the trailing volume, the ball
/// and a screen with one score text.
struct Field : HopTest {
    // Borrowed pointers to parts the world owns, set by build() to the newest field. They do not
    // notice when their object is destroyed, which is why the test of the ball's end watches it
    // through a Handle.
    CubeController* cubes = nullptr;
    PlayerController_hop* ball = nullptr;
    GamePlayUIController* ui = nullptr;
    eng::Text* scoreText = nullptr;

    eng::GameObject& makeCube(const char* name) {
        eng::GameObject& c = world.createObject(name);
        c.setTag("cube");
        c.addComponent<eng::MeshRenderer>();
        c.addComponent<eng::BoxCollider>().setSize({1.6f, 1, 1.6f});
        eng::Rigidbody& body = c.addComponent<eng::Rigidbody>();
        // The cubes are moved by their routines, so physics must neither pull them down nor push
        // them away when the ball touches them.
        body.setKinematic(true);
        body.setUseGravity(false);
        eng::GameObject& marker = world.createObject("Marker");
        marker.transform().setParent(&c.transform(), false);
        marker.setActive(false);
        return c;
    }

    // The defaults make the field predictable: one lane, no sideways swing and seven new cubes
    // besides the first. Fields may still be changed after this call, because starts run with the
    // next frame.
    void build(std::vector<int> lanes = {0}, float margin = 0, int n = 7) {
        eng::GameObject& gem = world.createTemplateObject("Gem");
        gem.setTag("Pick Up");
        gem.addComponent<eng::BoxCollider>().setTrigger(true);
        eng::GameObject& first = makeCube("First Cube");
        eng::GameObject& b = world.createObject("Ball");
        b.transform().setPosition({0, 3, 0});
        b.addComponent<eng::MeshRenderer>().mesh = eng::PrimitiveType::Sphere;
        // A trigger reports touches but does not bounce, so each hop has to come from the ball's
        // own landing code.
        b.addComponent<eng::SphereCollider>().setTrigger(true);
        b.addComponent<eng::Rigidbody>().setConstraints(eng::FreezeRotation);
        ball = &b.addComponent<PlayerController_hop>();
        eng::GameObject& screen = world.createObject("Screen");
        ui = &screen.addComponent<GamePlayUIController>();
        scoreText = &world.createObject("Score").addComponent<eng::Text>();
        ui->scoreTexts = {scoreText};
        ball->uiController = ui;
        eng::GameObject& volume = world.createObject("Field");
        // Six units behind the ball's start and much wider and higher than the field, so a cube
        // passed by the ball meets it whatever its lane.
        volume.transform().setPosition({0, 0, -6});
        volume.addComponent<eng::BoxCollider>().setTrigger(true);
        volume.getComponent<eng::BoxCollider>()->setSize({40, 40, 1});
        eng::Rigidbody& vb = volume.addComponent<eng::Rigidbody>();
        vb.setKinematic(true);
        vb.setUseGravity(false);
        cubes = &volume.addComponent<CubeController>();
        cubes->cube = &first;
        cubes->numberOfInstantiatedCubes = n;
        cubes->gems = {"gem", &gem};
        cubes->currentColor = A;
        cubes->colorsOfTheCube = {A, B, C};
        cubes->horizontalSpeed = 2;
        cubes->slidingSpeed = 8;
        cubes->margin = margin;
        cubes->xPositions = std::move(lanes);
        // The distance between rows: start cube i lies at z = 4 * i, and a hop has to cover the
        // same 4 units.
        cubes->lengthOfTheCubes = 4;
        cubes->player = &b;
    }

    // Skips handles whose cube has been destroyed as well as cubes that are switched off.
    std::vector<eng::GameObject*> activeCubes() {
        std::vector<eng::GameObject*> out;
        for (const auto& h : cubes->instantiatedCubes)
            if (eng::GameObject* c = h.get(); c && c->activeSelf())
                out.push_back(c);
        return out;
    }
};

TEST_F(Field, StartCubesStackAboveTheirRowsDropAfterATenthOfASecondAndSettle) {
    build({-2, 0, 2}, 0.5f);
    world.frame();
    // The first cube sits at index 0 and the seven new ones follow, so the loop starts at 1.
    ASSERT_EQ(cubes->instantiatedCubes.size(), 8u);
    for (int i = 1; i <= 7; ++i) {
        const eng::Vec3 p = cubes->instantiatedCubes[static_cast<size_t>(i)]->transform().position();
        EXPECT_FLOAT_EQ(p.y, static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(p.z, 4.f * static_cast<float>(i)) << i;
        // Finds the nearest lane among -2, 0 and 2: x = 2.4 gives 1.2, which rounds to 1 and so to
        // lane 2, leaving an offset of 0.4 within the margin of 0.5.
        const float lane = std::round(p.x / 2) * 2;
        EXPECT_LE(std::abs(p.x - lane), 0.5f + 1e-5f) << i;
        EXPECT_EQ(cubes->instantiatedCubes[static_cast<size_t>(i)]->name(), "Cube");
    }
    EXPECT_EQ(cubes->queueOfGems.size(), 10u);
    tw.simulate(0.05);
    EXPECT_FLOAT_EQ(cubes->instantiatedCubes[1]->transform().position().y, 1.f) << "waits 0.1 s first";
    tw.simulate(5);
    for (auto* c : activeCubes())
        EXPECT_EQ(c->transform().position().y, 0.f);
    // The z of the farthest row laid so far: seven new rows of 4 units each.
    EXPECT_EQ(cubes->actualZPosition, 28.f);
}

TEST_F(Field, RecolouringComesWithTheNinthNewCubeThenEveryTenth) {
    build();
    world.frame();
    std::vector<int> changes;
    for (int i = 1; i <= 29; ++i) {
        const eng::Rgba before = cubes->currentColor;
        eng::GameObject* c = cubes->instantiatedCubes[1].get();
        // Hands the same cube back again and again, as if it had just been left behind. The count
        // i therefore covers cubes laid after the start, not the seven start cubes.
        cubes->queueOfCubes.push(c);
        cubes->spawnCubes();
        if (!(cubes->currentColor == before)) {
            changes.push_back(i);
            // A colour change repaints the cubes already laid too, not just the one being placed.
            for (const auto& h : cubes->instantiatedCubes)
                EXPECT_EQ(h->getComponent<eng::MeshRenderer>()->material().color, cubes->currentColor);
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{9, 19, 29}));
}

TEST_F(Field, TheColourBlindOptionGivesTheSafePaletteAndAMarkPerColourThroughEveryChange) {
    // Three mark pictures the renderer finds; each a different grey, so they tell apart.
    const std::filesystem::path folder = tw.dataFolder() / "marks";
    std::filesystem::create_directories(folder);
    std::vector<eng::AssetRef> marks;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "mark_" + std::to_string(i) + ".png";
        std::vector<uint8_t> png = eng::Bitmap(4, 4, eng::Rgba(0.2f * static_cast<float>(i), 0, 0)).encodePng();
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                             static_cast<std::streamsize>(png.size()));
        marks.push_back({eng::AssetKind::Texture, name});
    }
    world.system<eng::RenderSystem>().addAssetRoot(folder);
    for (bool option : {false, true}) {
        SCOPED_TRACE(option ? "colour-blind palette" : "usual palette");
        AccessibilityOptions chosen;
        chosen.colourBlindPalette = option;
        // Saved before the field exists, so its controller meets the option at its start. Loading
        // the scene next clears the field of the previous pass.
        ASSERT_TRUE(chosen.save(tw.store()));
        startIn("GamePlay");
        build();
        cubes->currentColor = B; // the cycle's place carries over to the other palette
        cubes->colorBlindColors = {safe[0], safe[1], safe[2]};
        cubes->colorMarks = marks;
        world.frame();
        world.frame();
        EXPECT_EQ(cubes->colorBlind(), option);
        // B has index 1 in the usual palette, so with the option on the colour must become the
        // entry at index 1 of the other one.
        EXPECT_EQ(cubes->currentColor, option ? safe[1] : B);
        std::set<const eng::Texture*> seen;
        for (int change = 0; change < 6; ++change) {
            const int k = cubes->currentColorIndex();
            EXPECT_EQ(cubes->currentColor, option ? safe[k] : (std::vector<eng::Rgba>{A, B, C})[static_cast<size_t>(k)]);
            // The first cube keeps the scene's look until the first change, unless the palette changed.
            for (size_t i = change == 0 && !option ? 1 : 0; i < cubes->instantiatedCubes.size(); ++i) {
                const eng::Material& look = cubes->instantiatedCubes[i]->getComponent<eng::MeshRenderer>()->material();
                EXPECT_EQ(look.color, cubes->currentColor);
                if (!option) {
                    EXPECT_EQ(look.mainTexture, nullptr);
                    continue;
                }
                ASSERT_NE(look.mainTexture, nullptr);
                // Compares pointers: the renderer has to return the same texture object for the
                // same path. The set of seen textures relies on this too when it counts different
                // marks.
                EXPECT_EQ(look.mainTexture, world.system<eng::RenderSystem>().texture(marks[static_cast<size_t>(k)].path));
                seen.insert(look.mainTexture.get());
            }
            cubes->changeColor();
        }
        // Six changes pass through every colour: each brought its own mark.
        EXPECT_EQ(seen.size(), option ? 3u : 0u);
    }
}

TEST_F(Field, TheColourBlindOptionChangedOverTheScreenAppliesAtOnceAndBack) {
    build();
    cubes->colorBlindColors = {safe[0], safe[1], safe[2]};
    // No files stand behind these names. While the option is on, this test looks at colours alone;
    // textures are checked after it is off again, when there must be none.
    cubes->colorMarks = {{eng::AssetKind::Texture, "m0.png"}, {eng::AssetKind::Texture, "m1.png"},
                         {eng::AssetKind::Texture, "m2.png"}};
    world.runFrames(3);
    cubes->changeColor(); // a colour further on in the cycle
    const int k = cubes->currentColorIndex();
    ASSERT_FALSE(cubes->colorBlind());
    AccessibilityOptions chosen;
    chosen.colourBlindPalette = true;
    ASSERT_TRUE(chosen.save(tw.store())); // as the options screen over the start menu does
    // One frame is enough for the running controller to notice the saved option. It swaps the
    // palette but keeps the index, so the cycle goes on from the same place.
    world.frame();
    EXPECT_TRUE(cubes->colorBlind());
    EXPECT_EQ(cubes->currentColorIndex(), k);
    EXPECT_EQ(cubes->currentColor, safe[k]);
    for (const auto& h : cubes->instantiatedCubes)
        EXPECT_EQ(h->getComponent<eng::MeshRenderer>()->material().color, safe[k]);
    // The rest of the cycle follows in the new palette.
    for (int i = 0; i < 4; ++i) {
        cubes->changeColor();
        EXPECT_TRUE(std::find(std::begin(safe), std::end(safe), cubes->currentColor) != std::end(safe));
    }
    chosen.colourBlindPalette = false;
    ASSERT_TRUE(chosen.save(tw.store()));
    world.frame();
    EXPECT_FALSE(cubes->colorBlind());
    // Looks the colour up by index in the usual palette, since the four changes in between have
    // moved the cycle on.
    EXPECT_EQ(cubes->currentColor, (std::vector<eng::Rgba>{A, B, C})[static_cast<size_t>(cubes->currentColorIndex())]);
    for (const auto& h : cubes->instantiatedCubes) {
        const eng::Material& look = h->getComponent<eng::MeshRenderer>()->material();
        EXPECT_EQ(look.color, cubes->currentColor);
        EXPECT_EQ(look.mainTexture, nullptr); // the marks go with the palette
    }
}

TEST_F(Field, AColourChangeAlwaysEndsAndNeverRepeatsTheColourWhileAnotherExists) {
    struct Case {
        std::vector<eng::Rgba> palette;
        bool changes;
    };
    // Palettes with repeated entries. In {A, B, B}, stepping from one B to the next would show no
    // change, so the search must go on to A. In {A, A, A} there is nothing else to find, and the
    // search must still end.
    const Case cases[] = {{{A, B, C}, true}, {{A, B, B}, true}, {{B, B, A}, true}, {{A, A, A}, false}};
    for (const Case& k : cases) {
        build();
        // Replaced before the first frame, so the controller starts with this palette. Each case
        // builds another field, and `cubes` points to the newest.
        cubes->colorsOfTheCube = k.palette;
        world.frame();
        for (int i = 0; i < 30; ++i) {
            const eng::Rgba before = cubes->currentColor;
            cubes->changeColor();
            EXPECT_EQ(!(cubes->currentColor == before), k.changes) << i;
        }
    }
}

TEST_F(Field, ACubeWantingAGemFromAnEmptyPoolGetsNone) {
    build();
    world.frame();
    while (!cubes->queueOfGems.empty())
        cubes->queueOfGems.pop();
    // At odds of one in eleven, 60 spawns ask for about five gems; the chance that none of them
    // does is roughly 0.3 percent. The empty pool is therefore really asked.
    for (int i = 0; i < 60; ++i) {
        cubes->queueOfCubes.push(cubes->instantiatedCubes[2].get());
        cubes->spawnCubes();
        world.frame();
    }
    EXPECT_TRUE(cubes->queueOfGems.empty());
}

TEST_F(Field, ASlideWithANegativeMarginStillLetsTheFrameGoOn) {
    build();
    // The turning points lie at the landing x plus and minus the margin, so -1 puts the right one
    // left of the left one. A swing may then be over before its first step, yet the routine must
    // still give up the frame.
    cubes->margin = -1;
    world.frame();
    eng::GameObject* c = cubes->instantiatedCubes[0].get();
    cubes->startRoutine(cubes->moveCube(c, nullptr, 0, 0));
    world.runFrames(3); // hangs if a round never waits
    SUCCEED();
}

TEST_F(Field, ASlidingCubeSwingsAroundItsLandingPointRightFirst) {
    build();
    cubes->margin = 0.5f;
    world.frame();
    eng::GameObject* c = cubes->instantiatedCubes[0].get();
    cubes->startRoutine(cubes->moveCube(c, nullptr, 0, 0));
    world.frame();
    EXPECT_GT(c->transform().position().x, 0.f);
    float lo = 0, hi = 0;
    // 300 frames are five seconds. At speed 2 a full swing between -0.5 and 0.5 takes about one
    // second, so both turning points are reached several times.
    for (int i = 0; i < 300; ++i) {
        world.frame();
        lo = std::min(lo, c->transform().position().x);
        hi = std::max(hi, c->transform().position().x);
    }
    // The distance covered in one frame at speed 2. The cube moves in whole steps, so it may turn
    // up to one step away from the exact limit.
    const float step = 2.f / 60;
    EXPECT_NEAR(hi, 0.5f, step + 1e-4f);
    EXPECT_NEAR(lo, -0.5f, step + 1e-4f);
}

TEST(HopVelocity, FromHeightAndDistance) {
    struct Case {
        float g;
        bool hops;
        float up, forward;
    };
    // For g = 35, height 2 and distance 4: up = sqrt(2 * 35 * 2) = 11.832, the flight takes 2 *
    // 11.832 / 35 = 0.676 s, and forward = 4 / 0.676 = 5.916. Zero or negative gravity allows no
    // hop, and the speeds are then not looked at.
    const Case cases[] = {{35, true, 11.832f, 5.916f}, {75, true, 17.321f, 8.660f}, {0, false, 0, 0}, {-35, false, 0, 0}};
    for (const Case& k : cases) {
        float up = 0, forward = 0;
        EXPECT_EQ(PlayerController_hop::hopVelocity(k.g, 2, 4, up, forward), k.hops) << k.g;
        if (k.hops) {
            EXPECT_NEAR(up, k.up, 1e-3f) << k.g;
            EXPECT_NEAR(forward, k.forward, 1e-3f) << k.g;
            EXPECT_NEAR(up * up / (2 * k.g), 2.f, 1e-4f) << "apex height";
        }
    }
}

TEST_F(Field, GravityStrengthensEveryTenPointsUpToMinus75) {
    build();
    world.frame();
    ball->startGame();
    eng::Physics& physics = world.system<eng::Physics>();
    // Each pair is a score and the gravity expected there: 10 stronger at every full ten, from -35
    // until -75 is reached at 40, then constant.
    const std::pair<int, float> ladder[] = {{1, -35}, {9, -35}, {10, -45}, {19, -45}, {20, -55},
                                            {30, -65}, {40, -75}, {50, -75}, {90, -75}};
    int score = 0;
    for (const auto& [at, gravity] : ladder) {
        // Raises the score point by point and calls controlGravity() for each, as landings do, so
        // no full ten is jumped over.
        while (score < at) {
            ball->score = ++score;
            ball->controlGravity();
        }
        EXPECT_EQ(physics.gravity().y, gravity) << at;
    }
}

TEST_F(Field, SlidingByKeysAndTouchStaysWithinTheBounds) {
    build();
    ball->getComponent<eng::Rigidbody>()->setUseGravity(false); // hangs where it is while it steers
    world.frame();
    eng::Input& input = world.system<eng::InputSystem>().input();
    input.setAxisOverride("Horizontal", 1.f);
    world.frame();
    EXPECT_FLOAT_EQ(ball->transform().position().x, 0.f) << "no steering before the game";
    ball->startGame();
    const float x0 = ball->transform().position().x;
    world.frame();
    EXPECT_NEAR(ball->transform().position().x - x0, 0.21f, 1e-5f);
    // At 0.21 units a frame, 60 frames would carry the ball 12.6 units, enough to reach the bound
    // from the middle and, further down, to cross the 10 units from one bound to the other.
    world.runFrames(60);
    EXPECT_FLOAT_EQ(ball->transform().position().x, 5.f);
    input.setAxisOverride("Horizontal", -1.f);
    world.runFrames(60);
    EXPECT_FLOAT_EQ(ball->transform().position().x, -5.f);
    input.setAxisOverride("Horizontal", std::nullopt);
    ball->useKeyboard = false;
    eng::Transform& t = ball->transform();
    t.setPosition({9, t.position().y, t.position().z});
    world.frame();
    EXPECT_FLOAT_EQ(t.position().x, 5.f) << "the clamp holds in a frame nothing steers";
    // A finger dragged 100 px left moves the ball 3 units, keys or not; a finger held still does not.
    using E = eng::InputEvent;
    input.push({.type = E::Type::PointerDown, .pointer = 7, .position = {400, 300}});
    // The press gets a frame of its own, so the following move is measured from x = 400.
    world.frame();
    input.push({.type = E::Type::PointerMove, .pointer = 7, .position = {300, 300}});
    world.frame();
    // The ball was at the bound of 5, and 100 pixels count as 3 units, so it ends at 2.
    EXPECT_NEAR(t.position().x, 2.f, 1e-4f);
    ball->useKeyboard = true;
    input.setAxisOverride("Horizontal", 1.f);
    world.frame(); // still touching, not moving: the keys steer
    EXPECT_NEAR(t.position().x, 2.21f, 1e-4f);
    // 600 pixels to the right would be 18 units at the same rate, far past the bound.
    input.push({.type = E::Type::PointerMove, .pointer = 7, .position = {900, 300}});
    world.frame();
    EXPECT_FLOAT_EQ(t.position().x, 5.f) << "a drag is clamped too";
}

// Builds its own worlds instead of using the fixture, because the seed is passed to the world's
// constructor.
TEST(FieldOdds, OneNewCubeInElevenGetsAGemWhateverTheSeed) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        eng::test::TestWorld tw(seed);
        eng::World& world = tw.world();
        eng::GameObject& gem = world.createTemplateObject("Gem");
        eng::GameObject& first = world.createObject("Cube");
        first.addComponent<eng::MeshRenderer>();
        eng::GameObject& field = world.createObject("Field");
        auto& c = field.addComponent<CubeController>();
        c.cube = &first;
        c.numberOfInstantiatedCubes = 1;
        c.gems = {"gem", &gem};
        c.colorsOfTheCube = {A, B, C};
        c.currentColor = A;
        c.xPositions = {0};
        c.lengthOfTheCubes = 4;
        c.slidingSpeed = c.horizontalSpeed = 1;
        world.frame();
        int withGem = 0;
        // 2200 / 11 gives the 200 expected gems, with a standard deviation of sqrt(2200 * 1/11 *
        // 10/11), about 13.5.
        const int spawns = 2200;
        for (int i = 0; i < spawns; ++i) {
            c.queueOfCubes.push(&first);
            const size_t before = c.queueOfGems.size();
            c.spawnCubes();
            // A shorter pool is the sign that this spawn took a gem.
            if (c.queueOfGems.size() < before)
                ++withGem;
            // Every spawn handles the same cube, so routines started for it are stopped before
            // they pile up over the 2200 rounds.
            c.stopAllRoutines();
            // Put the taken gem back so the pool never runs dry.
            while (c.queueOfGems.size() < 10)
                c.queueOfGems.push(&world.instantiate(gem));
        }
        // 200 expected; 4.4 standard deviations either side.
        EXPECT_GT(withGem, 140) << seed;
        EXPECT_LT(withGem, 260) << seed;
    }
}

TEST_F(Field, FallingBelowZeroEndsTheGameOnceAndTheBallGoesASecondLater) {
    build();
    world.frame();
    ball->startGame();
    // The cube reaches 0.8 units to each side of x = 0, so at x = 3 the ball cannot land on it,
    // and its height is already below zero.
    ball->transform().setPosition({3, -0.1f, 0}); // beside the first cube
    world.frame();
    EXPECT_TRUE(ball->gameOver);
    EXPECT_EQ(world.system<eng::Physics>().gravity().y, -135.f);
    EXPECT_TRUE(std::filesystem::exists(tw.dataFolder() / "screenshot.png")) << "captured at the frame end";
    // A Handle becomes empty when its object is destroyed, so it can be tested after the ball has
    // gone; the plain pointer could not.
    const eng::Handle<PlayerController_hop> h = ball;
    tw.simulate(0.9);
    EXPECT_TRUE(h);
    tw.simulate(0.2);
    EXPECT_FALSE(h);
    EXPECT_TRUE(std::filesystem::exists(tw.dataFolder() / "screenshot.png"));
}

// The ball hops on its own along one lane: every cube it touches must count once, and every cube
// left behind must come back to the front exactly once (the recycle deactivates and reactivates
// the cube inside the trigger callback).
TEST_F(Field, EveryCubeTouchedAndEveryCubeLeftBehindGivesExactlyOneTriggerEnter) {
    // A single lane without margin puts each cube straight ahead, so the ball needs no steering.
    build({0}, 0, 7);
    world.frame();
    tw.simulate(3); // the start cubes settle
    ball->startGame();
    tw.simulate(30);
    ASSERT_FALSE(ball->gameOver);
    // A hop takes 0.676 s at the weakest gravity and less later on, so 30 seconds hold about 44
    // hops or more. Asking for over 30 leaves room and proves that cubes were laid again many
    // times.
    ASSERT_GT(ball->score, 30);
    EXPECT_EQ(scoreText->text, std::to_string(ball->score));
    // Landed in row `score` (the first cube is row 0): one point per cube.
    EXPECT_NEAR(ball->transform().position().z, 4.f * static_cast<float>(ball->score), 4.f);
    // A set keeps equal rows once, so two cubes laid in the same row would leave fewer than eight
    // entries. The span of 28, seven gaps of 4, then rules out a skipped row.
    std::set<float> rows;
    for (auto* c : activeCubes())
        rows.insert(c->transform().position().z);
    ASSERT_EQ(rows.size(), 8u) << "no row laid twice, none skipped";
    EXPECT_EQ(*rows.rbegin() - *rows.begin(), 28.f);
    EXPECT_EQ(*rows.rbegin(), cubes->actualZPosition);
    // Integer division counts the full tens: a score of 35 gives -35 - 10 * 3 = -65. From 40 on
    // the value stays at -75.
    EXPECT_EQ(world.system<eng::Physics>().gravity().y, ball->score >= 40 ? -75.f : -35.f - 10.f * static_cast<float>(ball->score / 10));
}

} // namespace

namespace {

TEST_F(Field, AGemTouchedCountsOnceAlsoAfterTheGame) {
    build();
    world.frame();
    eng::GameObject& gem = world.instantiate(*cubes->gems.root.get(), ball->transform().position(), eng::Rotation{});
    gem.setActive(true);
    // Ten frames in contact must give one pick-up, because the gem is switched off when it is
    // taken.
    world.runFrames(10);
    EXPECT_EQ(tw.store().getInt("NumberOfPickUps", 0), 1);
    EXPECT_FALSE(gem.activeSelf());
    ball->gameOver = true;
    // Moved while it is switched off, so switching it on makes a new touch at the ball's present
    // place.
    gem.transform().setPosition(ball->transform().position());
    gem.setActive(true);
    world.runFrames(10);
    EXPECT_EQ(tw.store().getInt("NumberOfPickUps", 0), 2);
}

TEST_F(Field, GemEffectsAreKeptCopiesShownForASecondTheOldestTakenOverByAFourthGem) {
    build();
    eng::GameObject& effect = world.createTemplateObject("GemsExplosion");
    effect.transform().setPosition({0, 1, 0});
    eng::ParticleSystem& burst = effect.addComponent<eng::ParticleSystem>();
    burst.burstCount = 5;
    burst.destroyWhenDone = true; // a kept copy must not go by itself
    ball->gemsExplosion = {"fx", &effect};
    world.frame();
    // Taken after the first frame, so the waiting effect copies are already included. From here
    // on, the count may grow by the one gem created below and by nothing else.
    const size_t objects = world.objectCount();
    for (int i = 0; i < PlayerController_hop::kGemBursts; ++i) {
        ASSERT_NE(ball->gemBurst(i), nullptr);
        EXPECT_FALSE(ball->gemBurst(i)->activeSelf());
    }
    eng::GameObject& gem = world.instantiate(*cubes->gems.root.get(), eng::Vec3{}, eng::Rotation{});
    // Uses the same gem each time to keep the object count steady. The ASSERT inside leaves just
    // this lambda, not the test.
    auto take = [&] {
        gem.transform().setPosition(ball->transform().position());
        gem.setActive(true);
        world.runFrames(3);
        ASSERT_FALSE(gem.activeSelf());
    };
    auto particles = [&](int i) { return ball->gemBurst(i)->getComponent<eng::ParticleSystem>()->particleCount(); };
    take();
    eng::GameObject& first = *ball->gemBurst(0);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_EQ(first.transform().position().x, ball->transform().position().x);
    EXPECT_EQ(first.transform().position().y, 1.f); // the template's height
    EXPECT_EQ(particles(0), 5);
    world.runSeconds(1.1);
    EXPECT_FALSE(first.activeSelf()); // shown for its second, then back to waiting
    EXPECT_EQ(world.objectCount(), objects + 1);
    // The first gem used copy 0, so these four take copies 1, 2, 0 and then 1 again. Five
    // particles in copy 1, not ten, show that it was restarted and not added to.
    for (int i = 0; i < PlayerController_hop::kGemBursts + 1; ++i)
        take();
    // Four gems within a second: the fourth restarts the oldest copy.
    for (int i = 0; i < PlayerController_hop::kGemBursts; ++i)
        EXPECT_TRUE(ball->gemBurst(i)->activeSelf()) << i;
    EXPECT_EQ(particles(1), 5);
    EXPECT_EQ(world.objectCount(), objects + 1); // the gem itself, nothing else came or went
    EXPECT_EQ(tw.store().getInt("NumberOfPickUps", 0), 5);
}

} // namespace

namespace {

TEST_F(Field, ADropStepsWhileAtLeastOneTenthHighThenSnapsToRest) {
    build();
    world.frame();
    // The two sides of the limit: a cube at 0.1 still moves a step, while one at 0.0999 goes
    // straight to zero.
    const std::pair<float, bool> cases[] = {{0.1f, true}, {0.0999f, false}};
    for (const auto& [height, steps] : cases) {
        eng::GameObject* c = cubes->instantiatedCubes[0].get();
        c->transform().setPosition({0, height, 0});
        // The routine runs up to its first wait within this call, so the height can be read before
        // the next frame.
        cubes->startRoutine(cubes->slidingDownTheCubes(c, nullptr));
        const float y = c->transform().position().y;
        if (steps) {
            EXPECT_LT(y, height) << "moved down, not snapped";
            world.frame();
            EXPECT_EQ(c->transform().position().y, 0.f) << "snapped on the next step";
        } else {
            EXPECT_EQ(y, 0.f);
        }
        // Ends the drop before the next case reuses the same cube.
        cubes->stopAllRoutines();
    }
}

TEST_F(Field, OnlyLandingsOfARunningGameScoreAndTheFirstShowsZero) {
    build();
    world.frame();
    tw.simulate(2); // the start cubes settle
    ball->getComponent<eng::Rigidbody>()->setUseGravity(false);
    // Touching a cube before the start: no point, no hop.
    ball->transform().setPosition({0, 0.9f, 0});
    world.runFrames(3);
    // The score starts at -1, so the first landing that counts makes it 0.
    EXPECT_EQ(ball->score, -1);
    EXPECT_EQ(ball->getComponent<eng::Rigidbody>()->velocity().z, 0.f);
    // Lifts the ball clear for a few frames so the early touch ends; the landing after the start
    // is then a new one.
    ball->transform().setPosition({0, 3, 0});
    world.runFrames(3);
    ball->getComponent<eng::Rigidbody>()->setUseGravity(true);
    ball->startGame();
    // The frame limit keeps a ball that never lands from hanging the test; the check after the
    // loop fails instead.
    while (ball->score < 0 && world.time().frameCount() < 600)
        world.frame();
    EXPECT_EQ(ball->score, 0);
    EXPECT_EQ(scoreText->text, "0");
    EXPECT_NEAR(ball->getComponent<eng::Rigidbody>()->velocity().z, 5.916f, 0.01f);
    while (ball->score < 1 && world.time().frameCount() < 900)
        world.frame();
    EXPECT_EQ(scoreText->text, "1");
    // The landing that makes the score ten already hops under the stronger gravity.
    ball->score = 9;
    const float z = ball->transform().position().z;
    while (ball->score < 10 && world.time().frameCount() < 1200)
        world.frame();
    ASSERT_EQ(ball->score, 10);
    EXPECT_GT(ball->transform().position().z, z);
    EXPECT_EQ(world.system<eng::Physics>().gravity().y, -45.f);
    // A hop 2 units high lasts sqrt(8 * 2 / g), which is 0.596 s at 45, so 4 units need a speed of
    // 6.708. Under the old gravity of 35 it would be 5.916, so this shows that the gravity changed
    // before the hop was worked out.
    EXPECT_NEAR(ball->getComponent<eng::Rigidbody>()->velocity().z, 4.f / std::sqrt(16.f / 45.f), 0.01f);
}

} // namespace

namespace {

TEST_F(Field, AStartPressedBeforeTheFirstFrameStillStartsTheGame) {
    build();
    eng::GameObject& menu = world.createObject("Start Menu");
    ui->startMenu = &menu;
    ball->startGame(); // before any start(): input is read before the first frame's starts
    // This frame runs the starts after the game has begun. They must not undo it: the gravity of a
    // running game has to be set and the menu hidden.
    world.frame();
    EXPECT_EQ(world.system<eng::Physics>().gravity().y, -35.f);
    EXPECT_FALSE(menu.activeSelf());
}

} // namespace
