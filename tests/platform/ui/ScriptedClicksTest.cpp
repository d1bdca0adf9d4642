/*
 * Checks how a scripted click is read from text and how a queue of them is played against live
 * buttons. Clicks are pressed strictly in the order they were added, at most one a frame, and one
 * that is not yet due or not yet pressable holds back those behind it. The buttons call ops on a
 * tally, whose list gives the order of the presses.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScriptedClicks.h"

namespace eng {
namespace {

// Each button keeps a pointer to this component and the name of an op; reflect ties that name to
// the code that records the press.
class Tally final : public Behaviour {
public:
    ENG_COMPONENT(Tally)
    std::vector<std::string> pressed;
    void reflect(Fields& f) override {
        f.op("Next", [this] { pressed.push_back("Next"); });
        f.op("Back", [this] { pressed.push_back("Back"); });
    }
};

TEST(ScriptedClick, ParsesNamesAndTimes) {
    std::string error;
    auto plain = ScriptedClick::parse("StartButton", error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "StartButton");
    EXPECT_FALSE(plain->at);
    auto timed = ScriptedClick::parse("onSoundButtonClicked@2.5", error);
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->name, "onSoundButtonClicked");
    EXPECT_EQ(timed->at, 2.5);
    // The last @ separates the time: a name may hold one.
    auto at = ScriptedClick::parse("a@b@1", error);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->name, "a@b");
    // Refused are an empty name and a time that is missing, negative, not finite, followed by
    // other text or led by a space.
    for (const char* bad : {"", "@1", "Name@", "Name@-1", "Name@nan", "Name@inf", "Name@1s", "Name@ 1"})
        EXPECT_FALSE(ScriptedClick::parse(bad, error)) << '"' << bad << '"';
}

TEST(ScriptedClicks, PressesInOrderOneAFrameWhenTheTimeHasComeAndTheButtonIsThere) {
    test::TestWorld tw;
    World& world = tw.world();
    Tally& tally = world.createObject("Menu").addComponent<Tally>();
    auto button = [&](const char* name, const char* op) -> Button& {
        Button& b = world.createObject(name).addComponent<Button>();
        b.onClick.push_back({&tally, op});
        return b;
    };
    Button& back = button("BackButton", "Back");
    back.interactable = false;
    button("NextButton", "Next");
    ScriptedClicks& clicks = world.system<ScriptedClicks>();
    std::string error;
    // The script says Next while the object is called NextButton; the log checked below shows that
    // the click finds it.
    clicks.add(*ScriptedClick::parse("Next@0.5", error));
    clicks.add(*ScriptedClick::parse("BackButton", error)); // waits until it can be pressed
    clicks.add(*ScriptedClick::parse("Next", error));
    world.runSeconds(0.45);
    EXPECT_TRUE(tally.pressed.empty());
    // 0.45 + 0.1 = 0.55 seconds, just past the 0.5 asked for.
    world.runSeconds(0.1);
    EXPECT_EQ(tally.pressed, std::vector<std::string>{"Next"});
    world.runFrames(10);
    EXPECT_EQ(tally.pressed, std::vector<std::string>{"Next"}) << "the next click waits for its button";
    back.interactable = true;
    world.frame();
    EXPECT_EQ(tally.pressed, (std::vector<std::string>{"Next", "Back"}));
    world.frame();
    EXPECT_EQ(tally.pressed, (std::vector<std::string>{"Next", "Back", "Next"}));
    EXPECT_TRUE(clicks.pending().empty());
    EXPECT_EQ(clicks.pressed(), 3u);
    // Lines are cut at " at ", which leaves the time of the press out of the comparison.
    std::vector<std::string> logged;
    for (const auto& line : world.log().lines())
        if (line.starts_with("Click "))
            logged.push_back(line.substr(0, line.find(" at ")));
    EXPECT_EQ(logged, (std::vector<std::string>{"Click Next: NextButton", "Click BackButton: BackButton",
                                                "Click Next: NextButton"}));
}

} // namespace
} // namespace eng
