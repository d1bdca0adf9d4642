/*
 * Checks what a run pays and shows: the distance score, the coin chain, the stored coin balance,
 * the level bonus and the progress bar. The tests build the fixture's course, run one frame, then
 * set the state they need and call the game's methods directly, so the result does not hang on
 * rolling or collisions. Coins are made far from the ball and handed to it by calling their
 * trigger handler.
 */
#include "RunFixture.h"

#include <limits>

#include "progress/StoredKeys.h"
#include "run/CoinCollectable.h"

using namespace run_test;

namespace {

struct ScoreTest : RunTest {
    ScoreTest() { useCourse(); }

    /// A coin with its first frame run; the ball takes it with `take`.
    CoinCollectable& coin() {
        auto& go = world.createObject("Coin");
        go.transform().setPosition({0, 50, 0}); // away from the ball: only take() touches it
        auto& box = go.addComponent<eng::BoxCollider>();
        box.setTrigger(true);
        auto& c = go.addComponent<CoinCollectable>();
        world.frame();
        return c;
    }
    // Calls the handler with the ball's own collider, so the coin is taken at exactly this moment
    // and not at some later physics step.
    void take(CoinCollectable& c) { c.onTriggerEnter(*ball->playerCollider.get()); }
};

struct ScoreCase {
    float multiplier;
    float x;
    int score;
};

class ScoreFromDistance : public ScoreTest, public ::testing::WithParamInterface<ScoreCase> {};

// The two parts are rounded apart, then added: 12.9 and 37.5 give 12 + 37 = 49, where rounding the
// sum would give 50. At x = -0.5 the floor gives -1, where truncation would give 0.
TEST_P(ScoreFromDistance, IsTruncatedBonusPlusFlooredX) {
    const ScoreCase c = GetParam();
    build();
    world.frame();
    gsm->scoreMultiplier = c.multiplier;
    putBall(c.x);
    gsm->PlayerFunction();
    EXPECT_EQ(gsm->score, c.score);
    EXPECT_EQ(scoreText->text, std::to_string(c.score));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScoreFromDistance,
                         ::testing::Values(ScoreCase{12.9f, 37.5f, 49}, ScoreCase{0, -0.5f, -1}, ScoreCase{0, 0, 0},
                                           ScoreCase{99.99f, 0.99f, 99}));

TEST_F(ScoreTest, CoinsOfOneChainPayZeroFiveTenFifteenFifteenThenANewChain) {
    build();
    world.frame();
    const int coinsBefore = GameManager::CoinCount();
    struct Step {
        double at;
        float pays;
        const char* label;
    };
    // Times are seconds from the start. Gaps of one second keep the chain going and its pay stops
    // growing at 15; the 1.5 seconds before the last coin break it, so that coin pays 0 again.
    const Step steps[] = {{0, 0, ""}, {1, 5, "+5"}, {2, 10, "+10"}, {3, 15, "+15"}, {4, 15, "+15"}, {5.5, 0, ""}};
    double now = world.time().timeAsDouble();
    const double start = now;
    int taken = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // coin() runs a frame of its own, so only the time still missing is simulated, and `now`
        // is read again after it.
        tw.simulate(start + s.at - now);
        CoinCollectable& c = coin();
        now = world.time().timeAsDouble();
        const float before = gsm->scoreMultiplier;
        take(c);
        ++taken;
        EXPECT_FLOAT_EQ(gsm->scoreMultiplier - before, s.pays);
        EXPECT_EQ(bonusText->text, s.label);
        EXPECT_TRUE(bonusText->enabled());
        EXPECT_TRUE(c.gameObject().destroyPending());
        EXPECT_EQ(GameManager::CoinCount(), coinsBefore + taken);
    }
    // With no further coin the label goes off and the chain count returns to zero.
    tw.simulate(5.1);
    EXPECT_FALSE(bonusText->enabled());
    EXPECT_FLOAT_EQ(ball->megaScore, 0);
}

TEST_F(ScoreTest, CoinPaysOnceAndOnlyToTheBall) {
    build();
    world.frame();
    CoinCollectable& c = coin();
    auto& stranger = world.createObject("Crate");
    auto& box = stranger.addComponent<eng::BoxCollider>();
    c.onTriggerEnter(box);
    EXPECT_FALSE(c.gameObject().destroyPending());
    EXPECT_EQ(GameManager::CoinCount(), 0);

    take(c);
    take(c); // a second overlap in the same frame, before the coin is gone
    EXPECT_EQ(GameManager::CoinCount(), 1);
    EXPECT_FLOAT_EQ(ball->megaScore, 1);
}

TEST_F(ScoreTest, ACoinOnAFullBalanceKeepsItFull) {
    // Stored before build(), so the run starts with the balance already at the largest int, where
    // adding one would overflow.
    tw.store().setInt(StoredKeys::CoinCount, std::numeric_limits<int>::max());
    build();
    world.frame();
    take(coin());
    EXPECT_EQ(GameManager::CoinCount(), std::numeric_limits<int>::max());
}

struct BonusCase {
    int level;
    int coins;
};

class LevelCoinBonus : public ScoreTest, public ::testing::WithParamInterface<BonusCase> {};

// The balance starts at 3 to show that the bonus is added and does not replace it: level 15 ends
// at 3 + 15 = 18. The bonus does not simply grow with the level, as 100 pays 45 but 101 pays 25.
TEST_P(LevelCoinBonus, PaysEveryMatchingLine) {
    build();
    world.frame();
    gsm->currentLevel = GetParam().level;
    GameManager::CoinCount(3);
    gsm->coinsBonus();
    EXPECT_EQ(GameManager::CoinCount(), 3 + GetParam().coins);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelCoinBonus,
                         ::testing::Values(BonusCase{0, 0}, BonusCase{1, 5}, BonusCase{15, 15}, BonusCase{35, 25},
                                           BonusCase{50, 35}, BonusCase{100, 45}, BonusCase{101, 25}));

// The three readings lie on 0.1 + 0.9 * x / 100: halfway, at x = 50, that is 0.1 + 0.45 = 0.55.
TEST_F(ScoreTest, ProgressBarReadsATenthAtTheStartAndIsFullAtTheFinish) {
    build();
    world.frame();
    putBall(0);
    gsm->PercentageCal();
    EXPECT_FLOAT_EQ(slider->value(), 0.1f);
    putBall(50);
    gsm->PercentageCal();
    EXPECT_FLOAT_EQ(slider->value(), 0.55f);
    putBall(100);
    gsm->PercentageCal();
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_FLOAT_EQ(gsm->finalGoal_dist, 100);
}

} // namespace
