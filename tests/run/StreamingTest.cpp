/*
 * Checks how the course is laid, removed and cleared as the ball moves, using small piece files
 * whose names and sizes are known. A test picks a level with buildAtLevel, then places the ball
 * and runs the level table, mostly through layAt, which reports the pieces that call added. The
 * ball's position picks the pool, while the laying pointer tells how far the course already
 * reaches, so a second call nearby may lay nothing. Several tests set the pointer or inWinBlock by
 * hand first, so the order of their steps matters. The last two run whole frames and count log
 * lines.
 */
#include "RunFixture.h"

#include "platform/data/Resources.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "progress/GameMaster.h"
#include "progress/StoredKeys.h"
#include "run/SpikeController.h"

using namespace run_test;

namespace {

// Scene values the level table may keep; distinct so a kept limit is recognisable.
constexpr float kSceneNormal = 1000, kSceneHard = 2000, kSceneVeryHard = 3000, kSceneWin = 4000, kWinVariation = 10;

// The first letters of a piece's name tell its pool, and the tests read them back; a lone V would
// not do, as VE and VH share it. Course pieces are 8 long and hazards 10, so expected pointers can
// be worked out by hand.
struct StreamingTest : RunTest {
    StreamingTest() {
        files.piece("Prefabs/Blocks/Scenario/VeryEasy/VE", 8);
        files.piece("Prefabs/Blocks/Scenario/Easy/E", 8);
        files.piece("Prefabs/Blocks/Scenario/Normal/N", 8);
        files.piece("Prefabs/Blocks/Scenario/Hard/H", 8);
        files.piece("Prefabs/Blocks/Scenario/VeryHard/VH", 8);
        files.piece("Prefabs/Blocks/Hazards/Z", 10);
        files.piece("Prefabs/Blocks/Win/W", 8);
    }

    // The level is stored before the build, and the library has to be there before the build step
    // loads the win template. A test that calls this twice must destroy the earlier scene objects
    // in between.
    void buildAtLevel(int level) {
        tw.store().setInt(StoredKeys::ItsLeveln, level);
        if (!world.find<eng::ContentLibrary>()) // one library per world, kept across levels
            useCourse();
        build([&] {
            gsm->normalDistance = kSceneNormal;
            gsm->hardDistance = kSceneHard;
            gsm->veryHardDistance = kSceneVeryHard;
            gsm->WinFloat = kSceneWin;
            gsm->winVariation = kWinVariation;
            gsm->winPieces = {eng::loadTemplate(world, "Prefabs/Blocks/Win/W")};
        });
        world.frame();
    }

    /// Names of the pieces laid by one call of the level table with the ball at x.
    std::vector<std::string> layAt(float x) {
        putBall(x);
        // Taken before the call, because the level table changes the list.
        std::vector<eng::Handle<BlockController>> before = gsm->laidBlocks();
        gsm->GameDifficultyFunction();
        // The removal pass may drop older pieces in the same call: compare by identity.
        std::vector<std::string> out;
        // New names come out in list order, so front() is the first piece added. Handles that no
        // longer resolve are skipped, and an empty result means nothing new was laid.
        for (const auto& h : gsm->laidBlocks())
            if (std::find(before.begin(), before.end(), h) == before.end())
                if (BlockController* b = h.get())
                    out.push_back(b->gameObject().name());
        return out;
    }
};

// What one level should write. A kScene value in a column means the level leaves that distance as
// the scene set it. Above level 0, win is kWinVariation plus the last distance the level writes,
// as 10 + 1344 = 1354 for level 45.
struct TableRow {
    int level;
    const char* label;
    float speed; // 0: the ball's speeds are not written
    float easy, normal, hard, veryHard, win;
};

class LevelTable : public StreamingTest, public ::testing::WithParamInterface<TableRow> {};

TEST_P(LevelTable, WritesTheRowOfTheLevel) {
    const TableRow r = GetParam();
    buildAtLevel(r.level);
    // No row has a speed of 33, so finding it afterwards proves the speeds were left alone, as
    // level 3 must do.
    ball->minSpeed = ball->currentSpeed = ball->maxSpeed = 33;
    putBall(0);
    gsm->GameDifficultyFunction();

    EXPECT_EQ(levelText->text, r.label);
    const float speed = r.speed == 0 ? 33 : r.speed;
    EXPECT_FLOAT_EQ(ball->minSpeed, speed);
    EXPECT_FLOAT_EQ(ball->currentSpeed, speed);
    EXPECT_FLOAT_EQ(ball->maxSpeed, speed);
    EXPECT_FLOAT_EQ(gsm->veryEasyDistance, 0);
    EXPECT_FLOAT_EQ(gsm->easyDistance, r.easy);
    EXPECT_FLOAT_EQ(gsm->normalDistance, r.normal);
    EXPECT_FLOAT_EQ(gsm->hardDistance, r.hard);
    EXPECT_FLOAT_EQ(gsm->veryHardDistance, r.veryHard);
    EXPECT_FLOAT_EQ(gsm->WinFloat, r.win);
    if (r.level > 0) {
        EXPECT_EQ(nextLevelText->text, std::to_string(r.level + 1));
        // The anchor follows one frame late: this call placed it at the previous WinFloat.
        EXPECT_FLOAT_EQ(anchor->transform().position().x, kSceneWin);
        // WinFloat now holds the row's value, so this second call moves the anchor there: for
        // level 7 from 4000 to 458.
        gsm->GameDifficultyFunction();
        EXPECT_FLOAT_EQ(anchor->transform().position().x, r.win);
    } else {
        // Levels of 0 and below have no finish to mark: the anchor is put at a fixed spot and
        // WinFloat keeps its scene value.
        EXPECT_FLOAT_EQ(ball->accelerationTime, 1);
        EXPECT_EQ(anchor->transform().position(), (eng::Vec3{-100, -100, 0}));
    }
}

// Levels 0 and -3 expect the same values, and so do 50 and 500, which pins both open ends of the
// table.
INSTANTIATE_TEST_SUITE_P(
    Rows, LevelTable,
    ::testing::Values(TableRow{0, "OO", 20, 256, 1536, 2048, kSceneVeryHard, kSceneWin},
                      TableRow{-3, "OO", 20, 256, 1536, 2048, kSceneVeryHard, kSceneWin},
                      TableRow{3, "3", 0, 96, kSceneNormal, kSceneHard, kSceneVeryHard, kWinVariation + 96},
                      TableRow{7, "7", 12, 224, 448, kSceneHard, kSceneVeryHard, kWinVariation + 448},
                      TableRow{15, "15", 12, 192, 768, kSceneHard, kSceneVeryHard, kWinVariation + 768},
                      TableRow{25, "25", 12, 128, 512, 768, kSceneVeryHard, kWinVariation + 768},
                      TableRow{35, "35", 12, 128, 512, 960, kSceneVeryHard, kWinVariation + 960},
                      TableRow{45, "45", 12, 64, 640, 1344, kSceneVeryHard, kWinVariation + 1344},
                      TableRow{50, "50", 12, 64, 256, 1152, 1536, kWinVariation + 1536},
                      TableRow{500, "500", 12, 64, 256, 1152, 1536, kWinVariation + 1536}));

TEST_F(StreamingTest, AtABandLimitTheLowerBandFillsTheLookAhead) {
    buildAtLevel(3); // easy band up to 96, normal from 96
    // The look-ahead is 96, so the call at 96 must reach 192: pieces at 180 and 188 take the
    // pointer to 196. That still covers 96.9, but 101 needs 197, so one more piece is laid and the
    // pointer ends at 204.
    gsm->pointerScenarioBlocks = 180;
    std::vector<std::string> atLimit = layAt(96);
    ASSERT_FALSE(atLimit.empty());
    for (const auto& n : atLimit)
        EXPECT_EQ(n.substr(0, 1), "E") << n;
    EXPECT_TRUE(layAt(96.9f).empty()); // same fx, look-ahead covered

    std::vector<std::string> past = layAt(101);
    ASSERT_FALSE(past.empty());
    for (const auto& n : past)
        EXPECT_EQ(n.substr(0, 1), "N") << n;
    // The pool follows the ball, not the pointer: pieces reach the full look-ahead past the limit.
    EXPECT_GE(gsm->pointerScenarioBlocks, 101 + 96);
}

TEST_F(StreamingTest, PiecesAreLaidEndToEndFromSixteenInsideTheContainer) {
    buildAtLevel(3);
    layAt(0);
    const auto& laid = gsm->laidBlocks();
    // Ten pieces of 8 starting at 16 end at exactly 96, where the fill has to stop; an eleventh
    // would fail the last check.
    ASSERT_GE(laid.size(), 10u);
    float x = 16;
    for (const auto& h : laid) {
        BlockController* b = h.get();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->transform().parent(), &container->transform());
        EXPECT_FLOAT_EQ(b->transform().localPosition().x, x);
        x += b->size;
    }
    EXPECT_FLOAT_EQ(gsm->pointerScenarioBlocks, x);
    EXPECT_GE(x, 96);
    EXPECT_LT(x - 8, 96);
}

TEST_F(StreamingTest, RemovalIsStrictlyBehind) {
    buildAtLevel(3);
    layAt(0);
    BlockController* first = gsm->laidBlocks().front().get();
    ASSERT_FLOAT_EQ(first->transform().position().x, 16);
    // This spike is created directly and not laid by the course, so its removal shows that spikes
    // are looked for on their own, by the same distance.
    auto& loose = world.createObject("LooseSpike");
    loose.addComponent<SpikeController>();
    loose.transform().setPosition({16, 0, 0});

    putBall(112); // exactly 96 ahead of the first piece and the spike
    gsm->DestroyLBlocks();
    EXPECT_FALSE(first->gameObject().destroyPending());
    EXPECT_FALSE(loose.destroyPending());

    putBall(112.01f);
    gsm->DestroyLBlocks();
    EXPECT_TRUE(first->gameObject().destroyPending());
    EXPECT_TRUE(loose.destroyPending());
    // The list lets go of the piece at once, while its object is only marked and goes with the
    // next frame.
    EXPECT_NE(gsm->laidBlocks().front().get(), first);
    world.frame();
    EXPECT_EQ(world.findByName("LooseSpike"), nullptr);
}

TEST_F(StreamingTest, TheLastCheckpointsCourseStaysWithinReachUntilANewerOneIsReached) {
    buildAtLevel(3);
    auto& memory = world.createObject("Memory");
    memory.setTag("Danger");
    GameMaster& gm = memory.addComponent<GameMaster>();
    world.frame();
    layAt(0);
    BlockController* first = gsm->laidBlocks().front().get(); // 16 to 24
    BlockController* second = gsm->laidBlocks()[1].get();     // 24 to 32
    // x = 20 lies inside the first piece, which therefore stays although the ball gets 284 ahead
    // of it. Moving the checkpoint to 26 puts it inside the second piece and frees the first
    // alone.
    gm.lastCheckpointPos3D = {20, 0, 0};

    layAt(300); // the checkpoint's piece is far behind: it and those after it stay
    EXPECT_FALSE(first->gameObject().destroyPending());
    EXPECT_FALSE(second->gameObject().destroyPending());

    gm.lastCheckpointPos3D = {26, 0, 0}; // a newer one: the piece before it may go
    layAt(301);
    EXPECT_TRUE(first->gameObject().destroyPending());
    EXPECT_FALSE(second->gameObject().destroyPending());

    // Beyond the reach the course goes as usual, so a course without checkpoints stays bounded.
    layAt(24 + GameSceneManager::kCheckpointReach * gsm->FARTHEST_BLOCK_DISTANCE + 1);
    // The ball is now 1 past the reach counted from this piece's start at 24, so the checkpoint no
    // longer holds it.
    EXPECT_TRUE(second->gameObject().destroyPending());
    float oldest = 1e9f;
    for (const auto& h : gsm->laidBlocks())
        if (BlockController* b = h.get(); b && !b->gameObject().destroyPending())
            oldest = std::min(oldest, b->transform().position().x);
    EXPECT_GE(oldest, ball->transform().position().x - gsm->FARTHEST_BLOCK_DISTANCE - 10);
}

TEST_F(StreamingTest, HazardRowStartsAtThirtyOnEveryLevel) {
    for (int level : {0, 3, 50}) {
        SCOPED_TRACE(level);
        buildAtLevel(level);
        putBall(0);
        gsm->SpawnCoins();
        float x = 30;
        // The list can hold course pieces as well as hazards, so the row is picked out by its Z
        // names.
        for (const auto& h : gsm->laidBlocks()) {
            BlockController* b = h.get();
            if (!b || b->gameObject().name().substr(0, 1) != "Z")
                continue;
            EXPECT_FLOAT_EQ(b->transform().position().x, x);
            x += 10;
        }
        EXPECT_FLOAT_EQ(gsm->hazardPointer(), 100); // 30 + 7 pieces of 10: the first at or past 96
        // Empties the scene for the next level. The frame afterwards carries the destruction out;
        // without it the old objects would still be around during the next build.
        for (auto* o : world.sceneObjects())
            world.destroy(o);
        world.frame();
    }
}

TEST_F(StreamingTest, EndlessCourseLaysHardPiecesForEverAndNeverClears) {
    buildAtLevel(0);
    // Set up front, so that the missing clear below cannot be put down to this flag.
    ball->inWinBlock = true;
    std::vector<std::string> laid = layAt(1600);
    ASSERT_FALSE(laid.empty());
    for (const auto& n : laid)
        EXPECT_EQ(n.substr(0, 1), "H") << n;
    laid = layAt(20000);
    ASSERT_FALSE(laid.empty());
    EXPECT_EQ(laid.front().substr(0, 1), "H");
    EXPECT_FALSE(world.log().contains("win scenario"));
    EXPECT_FALSE(gsm->gameOver);
}

TEST_F(StreamingTest, ClearingNeedsInWinBlockAndAWinPieceLaid) {
    buildAtLevel(50); // win band from 1536, finish at 1546
    // A turn that differs from no rotation at all, so the last check can tell that the piece
    // really took it.
    anchor->transform().setRotation(eng::Rotation::euler(0, 30, 0));
    // From 1540 twelve win pieces reach 1636, the full look-ahead. The call at 1600 then takes the
    // pointer to 1700, which also covers the 1696.5 needed at 1600.5.
    gsm->pointerScenarioBlocks = 1540;
    layAt(1540);
    EXPECT_TRUE(world.log().contains("win scenario"));
    EXPECT_FALSE(gsm->gameOver); // fx < WinFloat

    // Far past the finish, but the ball never entered a landing volume.
    layAt(1600);
    EXPECT_FALSE(gsm->gameOver);

    ball->inWinBlock = true;
    layAt(1600.5f); // look-ahead already covered: no win piece laid, no test
    EXPECT_FALSE(gsm->gameOver);

    // 1610 needs 1706, beyond the pointer's 1700, so a win piece is laid and the clearing test
    // runs with the flag set and the finish at 1546 passed.
    std::vector<std::string> laid = layAt(1610);
    ASSERT_FALSE(laid.empty());
    EXPECT_EQ(laid.front().substr(0, 1), "W");
    EXPECT_TRUE(gsm->gameOver);
    EXPECT_EQ(gameOverText->text, "LEVEL 50! CLEARED");
    // Win pieces take the anchor's rotation.
    BlockController* last = gsm->laidBlocks().back().get();
    EXPECT_LT(eng::Rotation::angle(last->transform().rotation(), anchor->transform().rotation()), 0.01f);
}

TEST_F(StreamingTest, TriggerVolumesSetInWinBlock) {
    buildAtLevel(1);
    for (const char* word : {"SaveBlock", "NoPointsBound", "Bound"}) {
        // Reset for each word, or the first match would hide a failure of the later ones.
        ball->inWinBlock = false;
        auto& volume = world.createObject(word);
        auto& box = volume.addComponent<eng::BoxCollider>();
        box.setTrigger(true);
        ball->onTriggerEnter(box);
        EXPECT_TRUE(ball->inWinBlock) << word;
    }
    // The name matches none of the words, so only the tag can set the flag here.
    auto& tagged = world.createObject("Ground");
    tagged.setTag("SaveBlock");
    auto& box = tagged.addComponent<eng::BoxCollider>();
    ball->inWinBlock = false;
    ball->onTriggerEnter(box);
    EXPECT_TRUE(ball->inWinBlock);
}

// ---- pools that cannot advance a row ----

int linesContaining(const eng::Log& log, std::string_view part) {
    // Counts lines, not occurrences, which tells a message logged once from one repeated each
    // frame.
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST_F(StreamingTest, EmptyPoolStopsTheFillWithOneLine) {
    // The folder has to go before buildAtLevel sets up the content.
    std::filesystem::remove_all(files.root() / "Resources/Prefabs/Blocks/Scenario/VeryEasy");
    buildAtLevel(1);
    startRun();
    world.runFrames(5);
    EXPECT_EQ(linesContaining(world.log(), "course pool of \"very easy scenario\" is empty; the row stops at x = 16"), 1);
    EXPECT_FALSE(world.log().contains("very easy scenario"));
    // At x = 0 the easy band also runs and covers the look-ahead; the hazard row goes on too.
    EXPECT_GE(gsm->pointerScenarioBlocks, 96);
    EXPECT_GE(gsm->hazardPointer(), 96);
}

TEST_F(StreamingTest, PieceWithoutPositiveSizeStopsTheFillWithOneLine) {
    // Size 0 would leave the pointer where it is and -4 would move it back, so a fill that runs
    // until the look-ahead is covered would never end.
    files.piece("Prefabs/Blocks/Scenario/VeryEasy/VE", 0);
    files.piece("Prefabs/Blocks/Hazards/Z", -4);
    buildAtLevel(1);
    startRun();
    world.runFrames(5);
    EXPECT_EQ(linesContaining(world.log(), "has size 0, not positive"), 1);
    EXPECT_EQ(linesContaining(world.log(), "has size -4, not positive"), 1);
    // The hazard is turned down before the pointer moves, so it keeps its starting value of 30.
    EXPECT_FLOAT_EQ(gsm->hazardPointer(), 30);
    std::vector<std::string> laid = laidNames();
    ASSERT_FALSE(laid.empty());
    for (const auto& n : laid)
        EXPECT_EQ(n.substr(0, 1), "E") << n;
}

} // namespace
