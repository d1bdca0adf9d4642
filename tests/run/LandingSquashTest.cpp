/*
 * Drives a landing by hand and watches the drawn part over the following frames, once with full
 * motion and once with reduced. ready() stores the option, builds the ball with a child part and a
 * ground block, and starts the run; land() then hands the ball a made-up collision with that
 * block. It has to come after ready(), which sets the pointers both use.
 */
#include "RunFixture.h"

#include "platform/physics/Collision.h"
#include "progress/AccessibilityOptions.h"
#include "run/LandingSquash.h"

using namespace run_test;

namespace {

struct LandingSquashTest : RunTest, ::testing::WithParamInterface<bool> {
    LandingSquashTest() { useCourse(); }

    LandingSquash* squash = nullptr;
    eng::GameObject* part = nullptr;
    eng::GameObject* ground = nullptr;

    void ready(bool reduceMotion) {
        AccessibilityOptions options;
        options.reduceMotion = reduceMotion;
        ASSERT_TRUE(options.save(tw.store()));
        build([&] {
            part = &world.createObject("Body");
            part->transform().setParent(&ball->transform(), false);
            part->transform().setLocalScale({1, 1, 1});
            squash = &ball->gameObject().addComponent<LandingSquash>();
            squash->parts = {part};
            ground = &world.createObject("SaveBlock");
            ground->addComponent<eng::BoxCollider>();
        });
        world.frame();
        startRun();
    }
    void land(bool fromTheAir) {
        // canJump stands for contact with the ground: false makes the ball airborne, so the same
        // collision counts as a landing; true makes it a roll onto the next block.
        ball->canJump = !fromTheAir;
        eng::Collision c;
        c.collider = ground->getComponent<eng::Collider>();
        c.gameObject = ground;
        ball->onCollisionEnter(c);
    }
};

// A landing from the air flattens the drawn ball about its bottom and springs back to exactly its
// rest; rolling on from block to block does not; with reduced motion nothing ever squashes.
TEST_P(LandingSquashTest, LandingFromTheAirSquashesAboutTheBottomUnlessMotionIsReduced) {
    {
        const bool reduced = GetParam();
        ready(reduced);
        // The rolling contact comes first, while the part is still at rest; after a real landing a
        // leftover squash would blur this check.
        land(false);
        world.frame();
        EXPECT_EQ(part->transform().localScale(), (eng::Vec3{1, 1, 1})) << "rolling on is no landing";

        land(true);
        float flattest = 1;
        for (int i = 0; i < 20; ++i) {
            world.frame();
            const eng::Vec3 s = part->transform().localScale();
            const eng::Vec3 p = part->transform().localPosition();
            flattest = std::min(flattest, s.y);
            // A part one unit high and centred on its origin has its bottom at -0.5. Flattened to
            // s.y = 0.8 it must sink to p.y = -0.1, as -0.1 - 0.4 = -0.5.
            EXPECT_NEAR(p.y - s.y * 0.5f, -0.5f, 1e-5f) << "the bottom stays on the ground";
            EXPECT_GE(s.x, 1.0f);
        }
        // The frames only sample the squash and may miss its deepest point, so four fifths of
        // amount is enough: with an amount of 0.25, flattest must drop below 0.8.
        if (reduced)
            EXPECT_FLOAT_EQ(flattest, 1);
        else
            EXPECT_LT(flattest, 1 - squash->amount * 0.8f);
        // The spring has to be over within the 20 frames above; a longer one fails here.
        EXPECT_EQ(part->transform().localScale(), (eng::Vec3{1, 1, 1}));
        EXPECT_EQ(part->transform().localPosition(), (eng::Vec3{0, 0, 0}));
        EXPECT_FALSE(squash->squashing());
    }
}

INSTANTIATE_TEST_SUITE_P(Motion, LandingSquashTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

} // namespace
