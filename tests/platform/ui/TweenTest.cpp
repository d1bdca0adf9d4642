/*
 * Steps a world in 0.1 s frames and compares a tween's position with values worked out by hand.
 * Expectations within a test build on one another, since each depends on how many frames have run
 * so far.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/LocalPositionTween.h"

namespace eng {
namespace {

TEST(LocalPositionTween, EasesTSquaredThreeMinusTwoT) {
    struct Case {
        float t, s;
    };
    // The input 0.25 gives 0.0625 * (3 - 0.5) = 0.15625. Without clamping, -1 would give 5 and 2
    // would give -4 instead of the end values.
    for (Case c : {Case{0, 0}, Case{0.25f, 0.15625f}, Case{0.5f, 0.5f}, Case{1, 1}, Case{-1, 0}, Case{2, 1}})
        EXPECT_FLOAT_EQ(LocalPositionTween::ease(c.t), c.s) << c.t;
}

TEST(LocalPositionTween, PositionsAtStartMiddleAndEndThenTheNextMove) {
    test::TestWorld tw(1, 0.1);
    GameObject& go = tw->createObject("Bob");
    go.transform().setLocalPosition({2, 0, 4});
    int landed = 0;
    LocalPositionTween::move(go, {0, 1, 0}, 1, [&] { ++landed; }).then({0, -1, 0}, 1, [&] { ++landed; });
    EXPECT_EQ(go.transform().localPosition(), (Vec3{2, 0, 4})); // t = 0: where it was
    tw.frames(1); // t = 0.1
    EXPECT_NEAR(go.transform().localPosition().y, LocalPositionTween::ease(0.1f), 1e-5f);
    tw.frames(4); // t = 0.5: half way
    Vec3 mid = go.transform().localPosition();
    EXPECT_NEAR(mid.x, 1, 1e-4f);
    EXPECT_NEAR(mid.y, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.z, 2, 1e-4f);
    tw.frames(5); // t = 1: exactly on the target
    // Compared without a tolerance, so the tenth frame has to land on the target itself even
    // though 0.1 has no exact binary form.
    EXPECT_EQ(go.transform().localPosition(), (Vec3{0, 1, 0}));
    EXPECT_EQ(landed, 1);
    tw.frames(5); // half of the second move, from (0, 1, 0) down to (0, -1, 0)
    EXPECT_NEAR(go.transform().localPosition().y, 0, 1e-4f);
    tw.frames(5);
    EXPECT_EQ(go.transform().localPosition(), (Vec3{0, -1, 0}));
    EXPECT_EQ(landed, 2);
    auto* tween = go.getComponent<LocalPositionTween>();
    EXPECT_FALSE(tween->moving());
}

TEST(LocalPositionTween, PausedGameHoldsTheMove) {
    test::TestWorld tw(1, 0.1);
    GameObject& go = tw->createObject("Panel");
    LocalPositionTween::move(go, {10, 0, 0}, 1);
    tw.frames(3);
    float x = go.transform().localPosition().x;
    // Three frames have brought x to about 10 * 0.216 = 2.16. At scale 0 the next ten frames add
    // no game time, so x must stay exactly the same.
    tw->time().setTimeScale(0);
    tw.frames(10);
    EXPECT_EQ(go.transform().localPosition().x, x);
}

} // namespace
} // namespace eng
