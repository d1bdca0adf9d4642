#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "platform/core/Log.h"
#include "platform/render/RenderFrame.h"
#include "platform/replay/ReplayFile.h"
#include "platform/scene/World.h"
#include "platform/store/SafeFile.h"
#include "run/BestRuns.h"
#include "run/GhostBall.h"
#include "run/GhostPath.h"

namespace {

GhostPath run(int level, bool cleared, int score, float seconds) {
    GhostPath p;
    p.level = level;
    p.cleared = cleared;
    p.score = score;
    p.seconds = seconds;
    p.samples = {{0, {0, 1, 0}}, {seconds, {seconds * 20, 1, 0}}};
    return p;
}

eng::ReplayFile recording(const GhostPath& p) {
    eng::ReplayFile f;
    f.programVersion = "test";
    f.frameCount = 60;
    f.label = "level " + std::to_string(p.level);
    f.attachment = p.encode();
    return f;
}

TEST(BestRuns, EachLevelKeepsItsBestRunAndOnlyABetterOneReplacesIt) {
    eng::test::TempFolder data;
    eng::Log log;
    BestRuns best(data.path());
    struct Offer {
        GhostPath run;
        bool kept;
        const char* why;
    } offers[] = {
        {run(1, true, 100, 30), true, "the first run of a level"},
        {run(1, true, 90, 25), false, "a lower score"},
        {run(1, true, 100, 30), false, "an equal run"},
        {run(1, false, 500, 10), false, "not cleared, whatever the score"},
        {run(1, true, 100, 28), true, "the same score, quicker"},
        {run(1, true, 120, 40), true, "a higher score"},
        {run(2, false, 40, 12), true, "another level has its own"},
        {run(2, true, 10, 50), true, "cleared beats not cleared"},
    };
    for (const Offer& o : offers)
        EXPECT_EQ(best.offer(recording(o.run), log), o.kept) << o.why;
    ASSERT_TRUE(best.best(1));
    EXPECT_EQ(best.best(1)->score, 120);
    EXPECT_FLOAT_EQ(best.best(1)->seconds, 40);
    ASSERT_TRUE(best.best(2));
    EXPECT_TRUE(best.best(2)->cleared);
    EXPECT_FALSE(best.best(3));
    // What is kept is a whole recording, readable as one.
    std::string bytes;
    ASSERT_FALSE(eng::readWholeFile(best.fileOf(1), bytes));
    EXPECT_TRUE(eng::ReplayFile::decode(bytes).file);
}

// The worlds number their levels alike on courses of their own: a ball run's path is no ghost
// for the sky world's level of the same number, nor does it stand in the way of its best.
TEST(BestRuns, EachWorldKeepsItsOwnBestRunOfALevel) {
    eng::test::TempFolder data;
    eng::Log log;
    BestRuns first(data.path()), sky(data.path(), "SkyLevel");
    ASSERT_TRUE(first.offer(recording(run(1, true, 100, 30)), log));
    EXPECT_FALSE(sky.best(1));
    EXPECT_TRUE(sky.offer(recording(run(1, false, 10, 5)), log));
    ASSERT_TRUE(first.best(1) && sky.best(1));
    EXPECT_EQ(first.best(1)->score, 100);
    EXPECT_EQ(sky.best(1)->score, 10);
    // The first world's files keep the names they had before there were others.
    EXPECT_EQ(first.fileOf(1).filename(), "level-1.bzreplay");
    // A course named by a scene file stays a name inside the folder.
    const BestRuns odd(data.path(), "../.x/y");
    EXPECT_EQ(odd.fileOf(2).parent_path(), first.fileOf(2).parent_path());
    EXPECT_EQ(odd.fileOf(2).filename(), "____x_y-level-2.bzreplay");
}

TEST(BestRuns, KeepsABoundedNumberOfLevels) {
    eng::test::TempFolder data;
    eng::Log log;
    BestRuns best(data.path(), {}, 3);
    for (int level = 1; level <= 5; ++level) {
        ASSERT_TRUE(best.offer(recording(run(level, true, 10, 5)), log));
        // Distinct write times, so the oldest is known.
        std::filesystem::last_write_time(best.fileOf(level), std::filesystem::file_time_type::clock::now() +
                                                                std::chrono::seconds(level));
    }
    int kept = 0;
    for (int level = 1; level <= 5; ++level)
        kept += best.best(level) ? 1 : 0;
    EXPECT_EQ(kept, 3);
    EXPECT_TRUE(best.best(5));
}

TEST(BestRuns, ADamagedOrForeignFileIsNoBestRun) {
    eng::test::TempFolder data;
    eng::Log log;
    BestRuns best(data.path());
    std::filesystem::create_directories(best.fileOf(1).parent_path());
    ASSERT_FALSE(eng::writeFileAtomically(best.fileOf(1), std::string_view("not a recording")));
    EXPECT_FALSE(best.best(1));
    // A run still gets kept over it.
    EXPECT_TRUE(best.offer(recording(run(1, false, 1, 1)), log));
    // A recording kept under another level's name is not that level's.
    std::filesystem::copy_file(best.fileOf(1), best.fileOf(2));
    EXPECT_FALSE(best.best(2));
}

// A kill between writing a kept run and renaming it into place leaves its temporary in the runs
// folder; the next run's end clears it once it is clearly abandoned, and keeps the kept runs.
TEST(BestRuns, ALeftoverOfAKilledWriteGoesAtTheNextOffer) {
    eng::test::TempFolder data;
    eng::Log log;
    BestRuns best(data.path());
    ASSERT_TRUE(best.offer(recording(run(1, true, 10, 5)), log));
    const auto folder = best.fileOf(1).parent_path();
    const auto old = folder / ".level-2.bzreplay.tmp-a1B2c3";
    const auto now = folder / ".level-3.bzreplay.tmp-Zz9Zz9"; // another copy writing now
    for (const auto& f : {old, now})
        std::ofstream(f) << "half a recording";
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_FALSE(best.offer(recording(run(1, true, 5, 5)), log)); // not better: nothing written
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(now));
    EXPECT_TRUE(best.best(1));
}

TEST(GhostPath, KeepsASampleAnIntervalAndAtMostAnHourOfThem) {
    GhostPath p;
    int kept = 0;
    for (int frame = 0; frame < 600; ++frame) // ten seconds at 60 fps
        kept += p.add(static_cast<float>(frame) / 60.0f, {static_cast<float>(frame), 0, 0});
    EXPECT_EQ(kept, 300) << "every other frame at 60 fps";
    EXPECT_FALSE(p.add(p.samples.back().t, {})) << "no time passed";

    // Hours of an endless run: the path stops growing at its hour.
    GhostPath endless;
    for (std::size_t i = 0; i < GhostPath::kMaxKeptSamples + 100; ++i)
        endless.add(static_cast<float>(i) * GhostPath::kSampleInterval * 1.01f, {});
    EXPECT_EQ(endless.samples.size(), GhostPath::kMaxKeptSamples);
    EXPECT_TRUE(GhostPath::decode(endless.encode())) << "a full path still reads back";
}

TEST(GhostPath, RetracesThePathBetweenItsSamples) {
    GhostPath p = run(1, true, 1, 2);
    EXPECT_EQ(*p.at(0), (eng::Vec3{0, 1, 0}));
    EXPECT_EQ(*p.at(1), (eng::Vec3{20, 1, 0}));
    EXPECT_EQ(*p.at(5), (eng::Vec3{40, 1, 0})) << "past the end it stays at the last place";
    EXPECT_FALSE(GhostPath{}.at(0));

    const std::string bytes = p.encode();
    ASSERT_TRUE(GhostPath::decode(bytes));
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(GhostPath::decode(std::string_view(bytes).substr(0, n))) << "cut at " << n;
    std::string backwards = p.encode();
    std::swap_ranges(backwards.begin() + 24, backwards.begin() + 40, backwards.begin() + 40);
    EXPECT_FALSE(GhostPath::decode(backwards)) << "samples out of time order";
}

TEST(GhostBall, DrawsASeeThroughBallWhereTheKeptRunWas) {
    eng::World world(eng::WorldOptions{.logToStderr = false});
    world.runFrames(30); // half a second in
    GhostBall ghost;
    eng::RenderFrame frame;
    ghost.buildMeshes(world, frame);
    EXPECT_TRUE(frame.meshes.empty()) << "nothing shown before a run is given";
    ghost.show(run(1, true, 1, 2), 0.0, {1, 1, 1});
    ghost.beside = {};
    ghost.buildMeshes(world, frame);
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_LT(frame.meshes[0].colour.a, 1.0f);
    const eng::Vec3 at = frame.meshes[0].model.translationPart();
    EXPECT_NEAR(at.x, 10.0f, 1e-3f);
    EXPECT_EQ(world.objectCount(), 0u) << "the ghost is no scene object";
}

} // namespace
