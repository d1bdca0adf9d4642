/*
 * Plays the options screen in a headless world the way a player does, with named buttons clicked
 * and key or gamepad events pushed, then checks the result in three places: the property store,
 * the live systems and the labels on show. Input and clicks take effect when a frame runs, so the
 * helpers run frames after what they send. The screen comes into being on its first use and
 * applies the stored choices then, so a test about stored values writes them before it touches the
 * screen. Tests that need to know a choice was kept load it again from the store.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/render/WindowSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/DebugOverlay.h"
#include "platform/ui/ScriptedClicks.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/AccessibilityOptions.h"
#include "progress/ControlBindings.h"
#include "progress/ControlsHint.h"
#include "progress/DisplayOptions.h"
#include "progress/OptionsScreen.h"
#include "progress/SoundSettings.h"

using progress_test::ProgressTest;
using Action = ControlBindings::Action;

namespace {

struct OptionsScreenTest : ProgressTest {
    eng::Input& input = world.system<eng::InputSystem>().input();

    // The window settings and the overlay are put in place before a test can reach the screen,
    // because the display choices are applied to them as soon as the screen is installed. Scene 0
    // builds nothing; it only gives the world a loaded scene.
    OptionsScreenTest() {
        world.provide(std::make_unique<eng::WindowSettings>());
        world.system<eng::DebugOverlay>();
        scenes.scenes[0] = [](eng::World&) {};
        startIn(0);
    }

    // The first call installs the screen and applies what the store holds at that moment; later
    // calls reach the same one.
    OptionsScreen& screen() { return world.system<OptionsScreen>(); }

    // On the page's part that holds it: a page of thumb-sized rows may come in parts.
    void click(const std::string& name) {
        // Looks on the part now showing first, then turns pages. The count starts at 1 because
        // that part has been searched: with three parts the loop steps at most twice. The frame
        // after each step lets the next part's rows appear before the search.
        eng::Button* b = eng::ScriptedClicks::findButton(world, name);
        for (int part = 1; !b && screen().isOpen() && part < screen().parts(); ++part) {
            screen().step(1);
            tw.frames(1);
            b = eng::ScriptedClicks::findButton(world, name);
        }
        // A name that is not found ends this helper before the null pointer is used, but the
        // calling test goes on.
        ASSERT_NE(b, nullptr) << name;
        b->click();
        tw.frames(1);
    }

    // Down and up go into separate frames, so a second press of the same key is seen as a new
    // press. Two frames have passed on return, which matters to a test about a single frame.
    void press(eng::Key key) {
        input.push(eng::InputEvent::keyDown(key));
        tw.frames(1);
        input.push(eng::InputEvent::keyUp(key));
        tw.frames(1);
    }

    // The frame lets the page's buttons and labels appear before a test looks for them.
    void openOn(OptionsScreen::Page page) {
        screen().open(page);
        tw.frames(1);
    }

    // Every label the options screen shows now.
    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (eng::Text* t : world.objectsOfType<eng::Text>())
            out.push_back(t->text);
        return out;
    }
};

TEST_F(OptionsScreenTest, RowsApplyAtOnceAndAreStoredUnderOurOwnKeys) {
    openOn(OptionsScreen::Page::Sound);
    click("MusicDown");
    click("Mute");
    // One click is one step of ten.
    EXPECT_EQ(tw.store().getInt(SoundSettings::MusicVolumeKey), SoundSettings::kDefaultMusic - 10);
    // Mute is written twice, as a number under its own key and as the word "Off" under "sound",
    // and the two have to agree.
    EXPECT_EQ(tw.store().getInt(SoundSettings::MutedKey), 1);
    // The colour hop's switch shows the same.
    EXPECT_EQ(tw.store().getString("sound"), "Off");

    openOn(OptionsScreen::Page::Display);
    click("Fullscreen");
    click("FrameCapUp");
    click("Overlay");
    click("PauseOnFocusLoss");
    click("Ghost");
    // A fresh load proves that the clicks were stored; the checks on the window settings and the
    // overlay below prove that they were applied as well.
    const DisplayOptions d = DisplayOptions::load(tw.store());
    EXPECT_TRUE(d.fullscreen);
    EXPECT_EQ(d.frameCap, 30);
    EXPECT_TRUE(d.overlay);
    // These two are on by default, so a single click turns them off.
    EXPECT_FALSE(d.pauseOnFocusLoss);
    EXPECT_FALSE(d.ghost);
    EXPECT_TRUE(world.find<eng::WindowSettings>()->fullscreen);
    EXPECT_EQ(world.find<eng::WindowSettings>()->frameCap, 30);
    EXPECT_TRUE(world.system<eng::DebugOverlay>().visible());

    openOn(OptionsScreen::Page::Accessibility);
    click("ReduceMotion");
    click("HighContrast");
    click("ColourBlind");
    // The rows grow during this loop, so a later click may have to turn to another part to find
    // the button again.
    for (int i = 0; i < 6; ++i)
        click("TextScaleUp"); // stops at the largest
    // The rows grew with the text: the page no longer fits in one part.
    EXPECT_GT(screen().parts(), 1);
    const AccessibilityOptions a = AccessibilityOptions::load(tw.store());
    EXPECT_TRUE(a.reduceMotion);
    EXPECT_EQ(a.textScalePercent, AccessibilityOptions::kMaxTextScale);
    EXPECT_TRUE(a.highContrast);
    EXPECT_TRUE(a.colourBlindPalette);
    // The stored value is a percentage and the live one a factor: 200 becomes 2.0.
    EXPECT_FLOAT_EQ(world.system<eng::UiSystem>().textScale(), 2.0f);
    // The value shown follows the change.
    auto texts = shownTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "200 %"), texts.end());
}

TEST_F(OptionsScreenTest, AnotherRunOnTheSameStoreStartsWithTheStoredChoices) {
    // Stands for an earlier run: all three groups of choices are saved before the screen exists,
    // with values unlike the defaults, so none of the checks can pass by chance.
    AccessibilityOptions a;
    a.textScalePercent = 150;
    ASSERT_TRUE(a.save(tw.store()));
    DisplayOptions d;
    d.vsync = false;
    d.frameCap = 60;
    ASSERT_TRUE(d.save(tw.store()));
    ControlBindings b = ControlBindings::defaults();
    // Binding a key replaces the action's keys and does not add to them: jump goes from "Space or
    // Up" to "J" alone.
    b.bindKey(Action::Jump, eng::Key::J);
    ASSERT_TRUE(b.save(tw.store()));

    screen(); // installing it applies them
    EXPECT_FLOAT_EQ(world.system<eng::UiSystem>().textScale(), 1.5f);
    EXPECT_FALSE(world.find<eng::WindowSettings>()->vsync);
    EXPECT_EQ(world.find<eng::WindowSettings>()->frameCap, 60);
    EXPECT_EQ(ControlBindings::current(world).keysText(Action::Jump), "J");
}

TEST_F(OptionsScreenTest, BindingsGoThroughTheStoreAndUnknownValuesKeepTheDefaults) {
    ControlBindings b = ControlBindings::defaults();
    b.bindKey(Action::Fire, eng::Key::LeftShift);
    b.bindButton(Action::Fire, eng::GamepadButton::RightShoulder);
    ASSERT_TRUE(b.save(tw.store()));
    // Keys are stored by their readable names, not by number. In the store several names are
    // joined by commas, while the text for the player joins them with "or".
    EXPECT_EQ(tw.store().getString("controls.fire.keys"), "Left Shift");
    const ControlBindings back = ControlBindings::load(tw.store());
    EXPECT_EQ(back.keysText(Action::Fire), "Left Shift");
    EXPECT_EQ(back.buttonsText(Action::Fire), "RB");
    // An action that was not rebound comes back from the store with its default keys.
    EXPECT_EQ(back.keysText(Action::Jump), "Space or Up");

    // A hand-edited or damaged value: names we do not know, or keys the program keeps for itself.
    tw.store().setString("controls.jump.keys", "Banana,F11");
    tw.store().setString("controls.back.buttons", "");
    const ControlBindings odd = ControlBindings::load(tw.store());
    EXPECT_EQ(odd.keysText(Action::Jump), "Space or Up");
    EXPECT_EQ(odd.buttonsText(Action::Back), "B");
}

TEST_F(OptionsScreenTest, ARebindTakesTheNextKeyAndAConflictIsReported) {
    openOn(OptionsScreen::Page::Controls);
    click("BindJumpKey");
    // While the screen waits for a key, capturing() holds the action being bound; once a key is
    // taken it is empty again.
    ASSERT_EQ(screen().capturing(), Action::Jump);
    press(eng::Key::J);
    EXPECT_FALSE(screen().capturing());
    EXPECT_EQ(ControlBindings::current(world).keysText(Action::Jump), "J");
    EXPECT_EQ(tw.store().getString("controls.jump.keys"), "J");
    EXPECT_EQ(screen().status().find("Warning"), std::string::npos);

    // Fire onto J: both act on it, and the screen says so.
    click("BindFireKey");
    // A conflict warns but does not refuse: fire gets J and jump keeps it, which is why the
    // bindings read below show the clash.
    press(eng::Key::J);
    EXPECT_NE(screen().status().find("Warning"), std::string::npos) << screen().status();
    EXPECT_NE(screen().status().find("Jump"), std::string::npos) << screen().status();
    const ControlBindings now = ControlBindings::current(world);
    EXPECT_EQ(now.conflicts(Action::Fire), std::vector<Action>{Action::Jump});

    // A gamepad button likewise.
    click("BindPauseButton");
    // Only the press is sent, as a capture ends on the button going down.
    input.push([] { eng::InputEvent e; e.type = eng::InputEvent::Type::GamepadButtonDown; e.button = eng::GamepadButton::North; return e; }());
    tw.frames(1);
    EXPECT_EQ(ControlBindings::current(world).buttonsText(Action::Pause), "Y");

    click("ResetControls");
    // The reset has to reach both the bindings in use and the stored ones, so one check reads the
    // world and the next loads from the store.
    EXPECT_EQ(ControlBindings::current(world).keysText(Action::Jump), "Space or Up");
    EXPECT_EQ(ControlBindings::load(tw.store()).keysText(Action::Fire), "F or Enter");
    EXPECT_TRUE(ControlBindings::current(world).conflicts(Action::Fire).empty());
}

TEST_F(OptionsScreenTest, AKeySharedByTwoActionsIsAConflictOnlyWhereBothAreLive) {
    // The table below counts on this: if the defaults already clashed, a case would report actions
    // that its own binding did not cause.
    for (Action a : ControlBindings::kAll)
        EXPECT_TRUE(ControlBindings::defaults().conflicts(a).empty()) << ControlBindings::name(a);
    // One key given to one action on top of the defaults, with the actions it should then clash
    // with. The lists are compared in order, so back on W expects flap before hop.
    struct Case {
        Action action;
        eng::Key key;
        std::vector<Action> clash;
    };
    // The same key may clash or not, depending on who takes it. W belongs to flap and hop by
    // default: back is live in their worlds and clashes with both, while jump is not and clashes
    // with neither.
    const Case cases[] = {
        {Action::Flap, eng::Key::Space, {Action::Jet}},         // both the sky world's
        {Action::Pause, eng::Key::E, {Action::Lift}},           // pause works in every run world
        {Action::Back, eng::Key::W, {Action::Flap, Action::Hop}}, // and back everywhere
        {Action::Hop, eng::Key::F, {}},                          // fire is the first world's only
        {Action::Jump, eng::Key::W, {}},
        {Action::SteerLeft, eng::Key::Space, {}},                // steering is the colour hop's
    };
    for (const Case& c : cases) {
        // Starts from the defaults each time, so that no binding carries over from the case
        // before.
        ControlBindings b = ControlBindings::defaults();
        // The answer given while binding and the one worked out afterwards must be the same, since
        // the screen's warning and a later query describe one state.
        EXPECT_EQ(b.bindKey(c.action, c.key), c.clash) << ControlBindings::name(c.action);
        EXPECT_EQ(b.conflicts(c.action), c.clash) << ControlBindings::name(c.action);
    }
    ControlBindings pad = ControlBindings::defaults();
    EXPECT_EQ(pad.bindButton(Action::Blink, eng::GamepadButton::East), std::vector<Action>{Action::Back});

    // On the screen: the world's rows are there, and the warning names the other action.
    openOn(OptionsScreen::Page::Controls);
    click("BindFlapKey");
    ASSERT_EQ(screen().capturing(), Action::Flap);
    press(eng::Key::Space);
    EXPECT_NE(screen().status().find("Warning"), std::string::npos) << screen().status();
    EXPECT_NE(screen().status().find("Jet"), std::string::npos) << screen().status();
    EXPECT_EQ(tw.store().getString("controls.flap.keys"), "Space");
    const auto texts = shownTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Flap (sky world)"), texts.end());
}

TEST_F(OptionsScreenTest, AKeptKeyIsRefusedAndBackCancels) {
    openOn(OptionsScreen::Page::Controls);
    click("BindJumpKey");
    press(eng::Key::F11);
    // A reserved key does not end the wait: the screen names the key in its status and goes on
    // listening, so the player can try another at once.
    EXPECT_EQ(screen().capturing(), Action::Jump);
    EXPECT_NE(screen().status().find("F11"), std::string::npos);
    press(eng::Key::Escape);
    EXPECT_FALSE(screen().capturing());
    EXPECT_TRUE(screen().isOpen()); // Escape cancelled the wait, it did not close the screen
    EXPECT_EQ(ControlBindings::current(world).keysText(Action::Jump), "Space or Up");
}

TEST_F(OptionsScreenTest, BackClosesTheScreenAndTheScreenBelowNeverSeesTheKey) {
    openOn(OptionsScreen::Page::Sound);
    // Sends the key down alone and runs one frame instead of using press(). The checks below must
    // look at the very frame in which Escape went down; a frame later it would no longer count as
    // newly pressed, and they would pass whether or not the screen had taken it.
    input.push(eng::InputEvent::keyDown(eng::Key::Escape));
    tw.frames(1);
    EXPECT_FALSE(screen().isOpen());
    // Taken by the screen: whatever reads keys later in the frame (a pause menu) saw nothing.
    EXPECT_FALSE(input.getKeyDown(eng::Key::Escape));
    // The key is also mapped to the "back" action, so both ways of reading it have to come up
    // empty.
    EXPECT_FALSE(input.getActionDown("back"));
    // The screen counts as closed at once, but its objects are looked for only after another
    // frame, when they have been removed.
    tw.frames(1);
    EXPECT_EQ(world.findByName("Options Screen"), nullptr);
}

TEST_F(OptionsScreenTest, TheHelpAndTheHintFollowARebind) {
    // The hint exists before the rebind and is never told of it, so it has to pick up the new key
    // by itself.
    auto& hintObject = world.createObject("Hint");
    auto& hintText = hintObject.addComponent<eng::Text>();
    hintObject.addComponent<ControlsHint>().mode = "run";
    tw.frames(1);
    EXPECT_NE(hintText.text.find("Space or Up"), std::string::npos) << hintText.text;

    openOn(OptionsScreen::Page::Controls);
    click("BindJumpKey");
    press(eng::Key::K);
    // Opens the help while the screen is still on the controls page, which switches pages without
    // closing first.
    openOn(OptionsScreen::Page::Help);
    const auto texts = shownTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Jump: K; gamepad A"), texts.end());
    // The hint's own label is in this list too, so it is checked along with the help lines.
    for (const std::string& t : texts)
        EXPECT_EQ(t.find("Space or Up"), std::string::npos) << t;
    EXPECT_NE(hintText.text.find("K to jump"), std::string::npos) << hintText.text;
    EXPECT_EQ(hintText.text.find("Space"), std::string::npos) << hintText.text;
    // The worlds' actions too (further down the page).
    const auto help = OptionsScreen::helpLines(ControlBindings::current(world));
    EXPECT_NE(std::find(help.begin(), help.end(), "Blink (flip world): Right or D; gamepad D-pad right"), help.end());
}

TEST_F(OptionsScreenTest, AGamepadWorksTheRowsAndKeepsItsPlaceWhenTheScreenIsRebuilt) {
    openOn(OptionsScreen::Page::Sound);
    // Presses and releases a button, a frame for each, so two calls in a row count as two presses.
    auto pad = [&](eng::GamepadButton b) {
        for (bool down : {true, false}) {
            eng::InputEvent e;
            e.type = down ? eng::InputEvent::Type::GamepadButtonDown : eng::InputEvent::Type::GamepadButtonUp;
            e.button = b;
            input.push(e);
            tw.frames(1);
        }
    };
    // Gives the focused object's name, or an empty string with no focus. Names are compared
    // because a rebuilt row has new objects under the old names.
    auto focused = [&] {
        eng::GameObject* o = world.system<eng::UiSystem>().focusedObject();
        return o ? o->name() : std::string();
    };
    pad(eng::GamepadButton::DpadDown); // the first button: the music's "<"
    ASSERT_EQ(focused(), "MusicDown");
    pad(eng::GamepadButton::South);
    EXPECT_EQ(SoundSettings::load(tw.store()).musicVolume, SoundSettings::kDefaultMusic - 10);
    // The press changed the value and so rebuilt the rows. Without the focus being put back, the
    // next step to the right would have nowhere to start from.
    EXPECT_EQ(focused(), "MusicDown"); // on the rebuilt row
    pad(eng::GamepadButton::DpadRight);
    EXPECT_EQ(focused(), "MusicUp");
    pad(eng::GamepadButton::South);
    pad(eng::GamepadButton::South);
    // One press down and two up: 60 to 50, then 60, then 70.
    EXPECT_EQ(SoundSettings::load(tw.store()).musicVolume, SoundSettings::kDefaultMusic + 10);
    pad(eng::GamepadButton::East); // B goes back
    EXPECT_FALSE(screen().isOpen());
}

TEST_F(OptionsScreenTest, HighContrastStrengthensLabelsAndPutsThemBack) {
    auto& label = world.createObject("Score").addComponent<eng::Text>();
    // An alpha below 1 makes both directions visible: the label must rise to full strength and
    // later return to exactly 0.8, not to some common default.
    label.color = {1, 1, 1, 0.8f};
    tw.frames(1);
    openOn(OptionsScreen::Page::Accessibility);
    click("HighContrast");
    EXPECT_FLOAT_EQ(label.color.a, 1.0f);
    EXPECT_FLOAT_EQ(label.outlineColor.a, 1.0f);
    click("HighContrast");
    // The label's own values come back, so they must have been remembered when the contrast was
    // raised.
    EXPECT_FLOAT_EQ(label.color.a, 0.8f);
    EXPECT_FLOAT_EQ(label.outlineColor.a, 0.0f);
}

} // namespace
