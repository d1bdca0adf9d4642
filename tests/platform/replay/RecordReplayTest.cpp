#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/replay/InputRecorder.h"
#include "platform/replay/ReplayDriver.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace eng {
namespace {

// Goes right while Right is held, as fast as the axis says, and a step up at each press of its
// button; draws from the world's random source every frame, as a game's critters do.
class Mover final : public Behaviour {
public:
    ENG_COMPONENT(Mover)
    void update() override {
        Input& in = world().system<InputSystem>().input();
        Vec3 p = transform().localPosition();
        if (in.getKey(Key::Right))
            p.x += 1.0f;
        p.z += in.getAxis("Horizontal") * world().time().deltaTime() + world().random().range(0.0f, 0.001f);
        transform().setLocalPosition(p);
    }
};

// The test's auto-player: presses keys, the button, and holds the axis from its frame callback.
class Presser final : public Behaviour {
public:
    ENG_COMPONENT(Presser)
    Button* button = nullptr;
    void update() override {
        Input& in = world().system<InputSystem>().input();
        switch (world().time().frameCount()) {
        case 10: in.push(InputEvent::keyDown(Key::Right)); break;
        case 20: in.push(InputEvent::keyUp(Key::Right)); break;
        case 15:
        case 50: button->click(); break;
        case 30: in.setAxisOverride("Horizontal", 0.5f); break;
        case 90: in.setAxisOverride("Horizontal", std::nullopt); break;
        default: break;
        }
    }
};

// Moves the mover once, at one frame: a change in the game that a replay must catch.
class Nudge final : public Behaviour {
public:
    ENG_COMPONENT(Nudge)
    Transform* target = nullptr;
    uint64_t at = 0;
    void update() override {
        if (world().time().frameCount() == at)
            target->setLocalPosition(target->localPosition() + Vec3{0, 0, 1e-6f});
    }
};

struct Game {
    test::TestWorld tw{7};
    Transform* mover = nullptr;
    Button* button = nullptr;

    Game() {
        tw->system<InputSystem>();
        tw->system<UiSystem>();
        mover = &tw->createObject("Mover").transform();
        mover->gameObject().addComponent<Mover>();
        button = &tw->createObject("Step").addComponent<Button>();
        button->addListener([this] { mover->setLocalPosition(mover->localPosition() + Vec3{0, 1, 0}); });
    }
};

constexpr int kFrames = 150;

ReplayFile record(bool frameHashes) {
    Game g;
    InputRecorder& recorder = g.tw->provide(std::make_unique<InputRecorder>(g.tw.world()));
    recorder.keepFrameHashes(frameHashes);
    ReplayFile header;
    header.seed = 7;
    recorder.start(header);
    GameObject& driver = g.tw->createObject("Presser");
    driver.addComponent<Presser>().button = g.button;
    recorder.addDriver(driver);
    // A scripted press between frames (a --click) counts for the next frame.
    for (int i = 0; i < kFrames; ++i) {
        if (i == 70)
            g.button->click();
        g.tw->frame();
        recorder.endFrame();
    }
    return recorder.snapshot("done", "");
}

struct Replayed {
    std::optional<Divergence> divergence;
    Vec3 end;
};

Replayed replay(const ReplayFile& file, uint64_t nudgeAt = 0) {
    Game g;
    ReplayPlayer& player = g.tw->provide(std::make_unique<ReplayPlayer>(g.tw.world()));
    player.start(file);
    for (const std::string& name : file.drivers)
        g.tw->createObject(name).addComponent<ReplayDriver>();
    if (nudgeAt) {
        // On the mover itself: an object of its own would change the state from the first frame.
        Nudge& n = g.mover->gameObject().addComponent<Nudge>();
        n.target = g.mover;
        n.at = nudgeAt;
    }
    // The recorded events come in, not these.
    g.tw->system<InputSystem>().input().push(InputEvent::keyDown(Key::Right));
    while (!player.done()) {
        g.tw->frame(player.prepareFrame().delta);
        player.endFrame();
    }
    player.finish("done");
    return {player.divergence(), g.mover->localPosition()};
}

TEST(RecordReplay, ARecordedRunPlaysOutTheSameFromItsInputsAlone) {
    const ReplayFile file = record(true);
    ASSERT_EQ(file.frameCount, static_cast<uint64_t>(kFrames));
    ASSERT_EQ(file.drivers, std::vector<std::string>{"Presser"});
    // Kept: the key events where the frame gathered them, the driver's presses and axis, the
    // scripted press, never the mover's place.
    int events = 0, presses = 0, actions = 0;
    for (const RecordedFrame& f : file.frames) {
        events += static_cast<int>(f.events.size());
        presses += static_cast<int>(f.presses.size());
        actions += static_cast<int>(f.actions.size());
    }
    EXPECT_EQ(events, 2);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(actions, 4);

    Replayed r = replay(file);
    EXPECT_FALSE(r.divergence) << r.divergence->text(file.hashInterval);
    // Right held for 10 frames, three steps up, the axis for 60 frames at 0.5.
    EXPECT_EQ(r.end.x, 10.0f);
    EXPECT_EQ(r.end.y, 3.0f);
    EXPECT_GT(r.end.z, 0.45f);
}

TEST(RecordReplay, TheFirstFrameThatDiffersIsNamed) {
    const ReplayFile withFrames = record(true);
    Replayed r = replay(withFrames, 77);
    ASSERT_TRUE(r.divergence);
    EXPECT_EQ(r.divergence->frame, 77u);
    EXPECT_FALSE(r.divergence->withinSecond);
    EXPECT_EQ(r.divergence->text(withFrames.hashInterval).rfind("at frame 77 (second 2)", 0), 0u)
        << r.divergence->text(withFrames.hashInterval);

    // A change after the last whole second is found at the end.
    r = replay(withFrames, 145);
    ASSERT_TRUE(r.divergence);
    EXPECT_EQ(r.divergence->frame, 145u);

    // With only the per-second hashes, the second is named.
    const ReplayFile seconds = record(false);
    EXPECT_TRUE(seconds.frameHashes.empty());
    r = replay(seconds, 77);
    ASSERT_TRUE(r.divergence);
    EXPECT_TRUE(r.divergence->withinSecond);
    EXPECT_EQ(r.divergence->frame, 120u);
    EXPECT_EQ(r.divergence->text(seconds.hashInterval).rfind("between frames 61 and 120", 0), 0u);
}

TEST(RecordReplay, APressThatFindsNoButtonStopsTheReplayThere) {
    ReplayFile file = record(true);
    for (RecordedFrame& f : file.frames)
        for (DriverAction& a : f.actions)
            if (a.kind == DriverAction::Kind::Press)
                a.name = "Gone";
    Replayed r = replay(file);
    ASSERT_TRUE(r.divergence);
    EXPECT_EQ(r.divergence->frame, 15u);
    EXPECT_NE(r.divergence->what.find("\"Gone\""), std::string::npos);
}

TEST(RecordReplay, AnotherEndIsTold) {
    ReplayFile file = record(true);
    file.outcome = "something else";
    Replayed r = replay(file);
    ASSERT_TRUE(r.divergence);
    EXPECT_NE(r.divergence->what.find("\"something else\""), std::string::npos);
}

} // namespace
} // namespace eng

namespace eng {
namespace {

TEST(RecordReplay, ASessionStopsRecordingAtItsSizeLimit) {
    Game g;
    InputRecorder& recorder = g.tw->provide(std::make_unique<InputRecorder>(g.tw.world()));
    recorder.setByteLimit(2 * sizeof(RecordedFrame));
    recorder.start(ReplayFile{});
    Input& input = g.tw->system<InputSystem>().input();
    for (int i = 0; i < 10; ++i) {
        input.push(InputEvent::keyDown(i % 2 ? Key::Left : Key::Right));
        g.tw->frame();
        recorder.endFrame();
    }
    EXPECT_FALSE(recorder.recording());
    EXPECT_LT(recorder.framesRecorded(), 10u);
    EXPECT_LE(recorder.file().frames.size(), recorder.framesRecorded());
}

} // namespace
} // namespace eng
