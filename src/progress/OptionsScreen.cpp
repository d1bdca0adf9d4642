/*
 * Builds the options screen from code, and loads, edits, stores and applies the sound, display,
 * control and accessibility choices. Clicks change a setting or the page and mark the screen
 * dirty; onInput, run each frame, handles a waiting key capture or the back key and then has
 * build() replace the whole object tree. rows() describes a page as data and build() measures it,
 * splits it into parts and places it. The page, part, capture and status live in members, so they
 * outlast each rebuild, while the objects do not.
 */
#include "progress/OptionsScreen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DebugOverlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/AccessibilityOptions.h"
#include "progress/DisplayOptions.h"
#include "progress/SoundSettings.h"

namespace {

using Action = ControlBindings::Action;

// Indexed by the page's numeric value, so the order must follow the Page enumeration.
constexpr std::array<const char*, OptionsScreen::kPages> kTitles = {"SOUND", "DISPLAY", "CONTROLS", "ACCESSIBILITY",
                                                                   "HELP"};
// Canvas units at a text scale of 1; everything grows with the scale.
constexpr float kMargin = 20, kGap = 10, kRow = 58, kTitle = 64, kFooter = 64, kStatus = 44;
// No button is less than a thumb's width either way: 96 units is about 9 mm on a phone.
constexpr float kTouch = 96;
// Labels are given these sizes unscaled, while build() multiplies them by the text scale when it
// measures.
constexpr float kLabelFont = 26, kControlFont = 24, kTitleFont = 44, kHelpFont = 24;
constexpr float kMinimumSide = 720;

const eng::Rgba kPanel{0.07f, 0.08f, 0.13f, 0.97f};
const eng::Rgba kButton{0.20f, 0.26f, 0.40f, 1};
const eng::Rgba kWarn{0.80f, 0.45f, 0.10f, 1};
const eng::Rgba kLabel{0.92f, 0.93f, 0.97f, 1};

eng::RectTransform& place(eng::GameObject& o, eng::GameObject& parent, eng::Vec2 centre, eng::Vec2 size) {
    o.transform().setParent(&parent.transform(), false);
    auto& rt = o.addComponent<eng::RectTransform>();
    rt.anchoredPosition = centre;
    rt.sizeDelta = size;
    return rt;
}

eng::Text& text(eng::World& w, eng::GameObject& parent, const std::string& name, std::string s, eng::Vec2 centre,
                eng::Vec2 size, float font, eng::TextAnchor align, eng::Rgba colour, bool bold = false) {
    eng::GameObject& o = w.createObject(name);
    place(o, parent, centre, size);
    auto& t = o.addComponent<eng::Text>();
    t.text = std::move(s);
    t.fontSize = font;
    t.alignment = align;
    t.color = colour;
    t.fontStyle = bold ? eng::FontStyle::Bold : eng::FontStyle::Normal;
    return t;
}

eng::Button& button(eng::World& w, eng::GameObject& parent, const std::string& name, const std::string& caption,
                    eng::Vec2 centre, eng::Vec2 size, float font, eng::Rgba colour, std::function<void()> click) {
    eng::GameObject& o = w.createObject(name);
    place(o, parent, centre, size);
    o.addComponent<eng::Image>().color = colour;
    auto& b = o.addComponent<eng::Button>();
    b.addListener(std::move(click));
    auto& label = text(w, o, name + " Label", caption, {0, 0}, size, font, eng::TextAnchor::MiddleCenter,
                       eng::Rgba::white(), true);
    // The label covers its whole button, so it must not take the press in the button's place.
    label.raycastTarget = false;
    return b;
}

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

eng::KeyValueStore* storeOf(eng::World& w) { return w.find<eng::KeyValueStore>(); }

// Joins names as a sentence would: A, B and C give "A, B or C", one name stands alone, and an
// empty list gives an empty string.
std::string either(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : (i + 1 == names.size() ? " or " : ", ")) + names[i];
    return out;
}

} // namespace

// Asks for the input and UI systems first, since applyStored reaches into both. Contrast comes
// last and touches the objects that exist now; onSceneLoaded does the same for later scenes.
OptionsScreen::OptionsScreen(eng::World& world) : world_(world) {
    world.system<eng::InputSystem>();
    world.system<eng::UiSystem>();
    applyStored(world);
    if (const eng::KeyValueStore* store = storeOf(world))
        contrast_.apply(world, AccessibilityOptions::load(*store).highContrast);
}

// Puts the stored choices to work without writing anything back. With no store it returns at once
// and leaves the systems as they are.
void OptionsScreen::applyStored(eng::World& world) {
    const eng::KeyValueStore* store = world.find<eng::KeyValueStore>();
    if (!store)
        return;
    world.system<eng::UiSystem>().setTextScale(AccessibilityOptions::load(*store).textScale());
    const DisplayOptions display = DisplayOptions::load(*store);
    // A copy, so that the overlay's present state is merged in for showing only: stored off but
    // already visible gives on.
    DisplayOptions shown = display;
    // The overlay asked for on the command line stays on.
    if (auto* overlay = world.find<eng::DebugOverlay>())
        shown.overlay = display.overlay || overlay->visible();
    shown.apply(world);
    const ControlBindings controls = ControlBindings::load(*store);
    controls.apply(world.system<eng::InputSystem>().input());
    // What the run starts with, read back from where it took hold.
    const auto* window = world.find<eng::WindowSettings>();
    // Rounded rather than cut, because a float scale times 100 may land just below the whole
    // number.
    const int percent = static_cast<int>(std::lround(world.system<eng::UiSystem>().textScale() * 100));
    world.log().line("Options: text size " + std::to_string(percent) + " %, sound " +
                     (SoundSettings::load(*store).muted ? "muted" : "on") + ", fullscreen " +
                     onOff(window && window->fullscreen) + ", frame cap " +
                     std::to_string(window ? window->frameCap : 0) + ", jump " +
                     ControlBindings::current(world).keysText(Action::Jump));
}

// Only notes what to show; the objects are made by build() at the next input step. The focused
// control is remembered only when the screen was closed, so jumping to another page while it is
// open does not replace the way back with one of the screen's own buttons.
void OptionsScreen::open(Page page) {
    if (!open_)
        opener_ = world_.system<eng::UiSystem>().focused();
    page_ = page;
    part_ = 0;
    open_ = true;
    capture_.reset();
    status_.clear();
    // Laid out at this frame's input step: a click opens it from inside the UI's own pass.
    dirty_ = true;
}

// Hides the tree at once and destroys it, then gives the focus back. The opener is held by handle,
// so one destroyed in the meantime reads as none.
void OptionsScreen::close() {
    open_ = false;
    capture_.reset();
    status_.clear();
    if (eng::GameObject* root = root_.get()) {
        root->setActive(false);
        world_.destroy(root);
    }
    root_ = nullptr;
    // Where it was opened from; a control gone meanwhile leaves the focus to the screen's primary.
    if (eng::Selectable* s = opener_.get())
        world_.system<eng::UiSystem>().setFocused(s);
    opener_ = nullptr;
}

// Moves by one part and crosses into the neighbouring page at either end, wrapping around. From
// the first page, part 0, a step of -1 gives page (0 + 5 - 1) % 5 = 4, Help, at its last part. A
// waiting capture is dropped, since its row may no longer be shown.
void OptionsScreen::step(int direction) {
    capture_.reset();
    status_.clear();
    part_ += direction;
    // parts_ is the count from the last build, so it belongs to the page on view.
    if (part_ >= parts_) {
        page_ = static_cast<Page>((static_cast<int>(page_) + 1) % kPages);
        part_ = 0;
    } else if (part_ < 0) {
        page_ = static_cast<Page>((static_cast<int>(page_) + kPages - 1) % kPages);
        part_ = -1; // the last part, once the page is laid out
    }
    dirty_ = true;
}

void OptionsScreen::changed() { dirty_ = true; }

// Starts the wait for a key or a button; takeCapture ends it from a later input step. The action
// and the device are kept apart so that the row can show which of its two controls is waiting.
void OptionsScreen::startCapture(Action action, bool gamepad) {
    capture_ = action;
    captureGamepad_ = gamepad;
    const ControlBindings b = ControlBindings::current(world_);
    status_ = std::string(gamepad ? "Press a gamepad button for " : "Press a key for ") +
              std::string(ControlBindings::label(action)) + " (" + b.keysText(Action::Back) + " cancels)";
    changed();
}

void OptionsScreen::resetControls() {
    const ControlBindings d = ControlBindings::defaults();
    // Applied before the save, so the defaults work in this run even if the store refuses them.
    d.apply(world_.system<eng::InputSystem>().input());
    if (eng::KeyValueStore* store = storeOf(world_); store && !d.save(*store))
        world_.log().line("Controls could not be stored");
    // The raised number is how the hints on other screens learn that their text is out of date.
    ++bindingsRevision_;
    capture_.reset();
    status_ = "Controls set back to the defaults";
    changed();
}

// Looks at one frame's first key and first gamepad button while a capture waits, so capture_ must
// hold an action. It ends in a cancel, a refusal that keeps waiting, a new binding, or nothing
// when no fitting press came.
void OptionsScreen::takeCapture(eng::World& world) {
    eng::Input& in = world.system<eng::InputSystem>().input();
    ControlBindings b = ControlBindings::current(world);
    const Action action = *capture_;
    const std::optional<eng::Key> key = in.firstKeyDown();
    const std::optional<eng::GamepadButton> pad = in.firstButtonDown();
    std::vector<Action> clash;
    std::string bound;
    const auto& backKeys = b.keys[static_cast<std::size_t>(Action::Back)];
    // Tested against the bindings in force now, so a back key that was rebound cancels as well.
    const bool back = key && std::find(backKeys.begin(), backKeys.end(), *key) != backKeys.end();
    // The back key cancels the wait, unless it is the back key that is being chosen.
    if (back && (captureGamepad_ || action != Action::Back)) {
        capture_.reset();
        status_.clear();
        changed();
        return;
    }
    if (!captureGamepad_ && key) {
        if (ControlBindings::reserved(*key)) {
            // capture_ is left set, so the next key is still taken for the same action.
            status_ = std::string(eng::InputNames::key(*key)) + " is kept for the program; pick another key";
            changed();
            return;
        }
        // The binding is made even when other actions share the key; the returned list only feeds
        // the warning below.
        clash = b.bindKey(action, *key);
        bound = std::string(eng::InputNames::key(*key));
    } else if (captureGamepad_ && pad) {
        clash = b.bindButton(action, *pad);
        bound = std::string(eng::InputNames::button(*pad));
    } else {
        // Nothing was pressed, or it came from the other device: a plain key does not end a wait
        // for a gamepad button.
        return;
    }
    capture_.reset();
    // Takes hold before it is saved, so a failed write costs the choice only at the next start.
    b.apply(in);
    if (eng::KeyValueStore* store = storeOf(world); store && !b.save(*store))
        world.log().line("Controls could not be stored");
    ++bindingsRevision_;
    if (clash.empty()) {
        status_ = std::string(ControlBindings::label(action)) + ": " + bound;
    } else {
        std::vector<std::string> names;
        for (Action a : clash)
            names.emplace_back(ControlBindings::label(a));
        status_ = "Warning: " + bound + " is also the " + (captureGamepad_ ? "button" : "key") + " for " +
                  either(names) + "; both act on it";
    }
    changed();
}

namespace {

// "Tap, click, Space or Up": the ways given, then the action's keys, then the ways after.
std::string alternatives(std::vector<std::string> before, const ControlBindings& b, Action a,
                         std::vector<std::string> after = {}) {
    // The keys go between the two lists, so the fixed ways keep their places at the front and the
    // end.
    for (eng::Key k : b.keys[static_cast<std::size_t>(a)])
        before.emplace_back(eng::InputNames::key(k));
    before.insert(before.end(), after.begin(), after.end());
    return either(before);
}

// "Jump", "Jet (sky world)": the action as the controls page and the help name it.
std::string shownName(Action a) {
    std::string out(ControlBindings::label(a));
    if (const std::string_view world = ControlBindings::world(a); !world.empty())
        out += " (" + std::string(world) + ")";
    return out;
}

} // namespace

// Makes the help from the bindings passed in, one line for each action and then one for each way
// of playing, so a rebind shows here without any text being edited.
std::vector<std::string> OptionsScreen::helpLines(const ControlBindings& b) {
    std::vector<std::string> lines;
    for (Action a : ControlBindings::kAll)
        lines.push_back(shownName(a) + ": " + b.keysText(a) + "; gamepad " + b.buttonsText(a));
    lines.push_back("Ball run: " + alternatives({"tap or click anywhere"}, b, Action::Jump) + " jumps; " +
                    alternatives({"the FIRE button"}, b, Action::Fire) + " shoots");
    lines.push_back("Sky and flip worlds: their buttons on the screen, or the keys above; JET and DIVE work while "
                    "held");
    lines.push_back("Colour hop: drag, " + b.keysText(Action::SteerLeft) + " / " + b.keysText(Action::SteerRight) +
                    " or the left stick slide the ball");
    // These shortcuts are named by key directly, as they do not come from the bindings.
    auto k = [](eng::Key key) { return std::string(eng::InputNames::key(key)); };
    lines.push_back("Always: " + k(eng::Key::M) + " mute, " + k(eng::Key::F7) + "/" + k(eng::Key::F8) + " music, " +
                    k(eng::Key::F9) + "/" + k(eng::Key::F10) + " effects, " + k(eng::Key::F11) + " fullscreen, " +
                    k(eng::Key::F12) + " screenshot, " + k(eng::Key::F3) + " overlay");
    return lines;
}

// Picks the sentence by mode; any mode other than "hop", "sky" and "flip" gets the run text. With
// Jump on a key named Space and Fire on one named F, that reads "Tap, click or Space to jump; F or
// FIRE to shoot".
std::string OptionsScreen::hint(const ControlBindings& b, std::string_view mode) {
    if (mode == "hop")
        return "Slide, or use " + b.keysText(Action::SteerLeft) + " and " + b.keysText(Action::SteerRight) +
               ", to steer";
    if (mode == "sky")
        return "Hold JET (" + b.keysText(Action::Jet) + ") to fly, DIVE (" + b.keysText(Action::Dive) +
               ") to drop, FLAP (" + b.keysText(Action::Flap) + ") without fuel; landing refuels";
    if (mode == "flip")
        return "FLIP (" + b.keysText(Action::Flip) + ") gravity, BLINK (" + b.keysText(Action::Blink) +
               ") through gates, HOP (" + b.keysText(Action::Hop) + "), LIFT (" + b.keysText(Action::Lift) +
               "), SLAM (" + b.keysText(Action::Slam) + ")";
    return alternatives({"Tap", "click"}, b, Action::Jump) + " to jump; " + alternatives({}, b, Action::Fire, {"FIRE"}) +
           " to shoot";
}

// Describes a page without creating objects. A row with no controls is wrapped text, and a control
// with a null click is a value shown between its arrows. The click functions outlive this call, so
// they copy what is local; w refers to the world itself and may be captured by reference.
std::vector<OptionsScreen::Row> OptionsScreen::rows(Page page) {
    std::vector<Row> out;
    eng::World& w = world_;
    eng::KeyValueStore* store = storeOf(w);
    // Wraps an edit so that without a store the click does nothing.
    auto withStore = [store](auto fn) {
        return [store, fn] {
            if (store)
                fn(*store);
        };
    };
    switch (page) {
    case Page::Sound: {
        const SoundSettings s = store ? SoundSettings::load(*store) : SoundSettings{};
        auto change = [this, &w](eng::KeyValueStore& st, auto edit) {
            // Loaded again at the click rather than taken from s, so a level stored since the rows
            // were made is not overwritten.
            SoundSettings v = SoundSettings::load(st);
            edit(v);
            if (!v.save(st))
                w.log().line("Sound levels could not be stored");
            // Applied whether or not the save worked, so the player hears the change.
            v.apply(w.system<eng::AudioSystem>());
            changed();
        };
        // The member pointer says which level the two arrows edit, so music and effects share one
        // piece of code.
        auto volume = [&](const char* name, const char* label, int value, int SoundSettings::*field) {
            out.push_back({label,
                           {{std::string(name) + "Down", "<", withStore([change, field](eng::KeyValueStore& st) {
                                 // Steps of ten stay within 0 to 100: from 5 the result is 0, not
                                 // -5.
                                 change(st, [field](SoundSettings& v) { v.*field = std::clamp(v.*field - 10, 0, 100); });
                             })},
                            {std::string(name) + "Value", std::to_string(value) + " %", nullptr},
                            {std::string(name) + "Up", ">", withStore([change, field](eng::KeyValueStore& st) {
                                 change(st, [field](SoundSettings& v) { v.*field = std::clamp(v.*field + 10, 0, 100); });
                             })}}});
        };
        volume("Music", "Music volume", s.musicVolume, &SoundSettings::musicVolume);
        volume("Effects", "Effects volume", s.effectsVolume, &SoundSettings::effectsVolume);
        out.push_back({"Mute", {{"Mute", onOff(s.muted), withStore([change](eng::KeyValueStore& st) {
                                     change(st, [](SoundSettings& v) { v.muted = !v.muted; });
                                 })}}});
        break;
    }
    case Page::Display: {
        // The stored choices, with fullscreen and the overlay as they are now (F11 and F3 change them too).
        auto current = [&w] {
            const eng::KeyValueStore* st = storeOf(w);
            DisplayOptions v = st ? DisplayOptions::load(*st) : DisplayOptions{};
            if (auto* win = w.find<eng::WindowSettings>())
                v.fullscreen = win->fullscreen;
            if (auto* overlay = w.find<eng::DebugOverlay>())
                v.overlay = overlay->visible();
            return v;
        };
        // This copy only supplies the captions; each click calls current() again, so a switch made
        // by key in between is respected.
        const DisplayOptions d = current();
        // Turns an edit into a click that reads, edits, saves, applies and asks for a rebuild, in
        // that order.
        auto change = [this, &w, current](auto edit) {
            return [this, &w, current, edit] {
                eng::KeyValueStore* st = storeOf(w);
                DisplayOptions v = current();
                edit(v);
                if (st && !v.save(*st))
                    w.log().line("Display options could not be stored");
                v.apply(w);
                changed();
            };
        };
        out.push_back({"Fullscreen", {{"Fullscreen", onOff(d.fullscreen),
                                       change([](DisplayOptions& v) { v.fullscreen = !v.fullscreen; })}}});
        out.push_back({"Vsync", {{"Vsync", onOff(d.vsync), change([](DisplayOptions& v) { v.vsync = !v.vsync; })}}});
        out.push_back({"Frame-rate cap",
                       {{"FrameCapDown", "<",
                         change([](DisplayOptions& v) { v.frameCap = DisplayOptions::nextFrameCap(v.frameCap, -1); })},
                        {"FrameCapValue", d.frameCap > 0 ? std::to_string(d.frameCap) + " fps" : "none", nullptr},
                        {"FrameCapUp", ">",
                         change([](DisplayOptions& v) { v.frameCap = DisplayOptions::nextFrameCap(v.frameCap, 1); })}}});
        out.push_back({"Debug overlay", {{"Overlay", onOff(d.overlay),
                                          change([](DisplayOptions& v) { v.overlay = !v.overlay; })}}});
        out.push_back({"Pause on focus loss",
                       {{"PauseOnFocusLoss", onOff(d.pauseOnFocusLoss),
                         change([](DisplayOptions& v) { v.pauseOnFocusLoss = !v.pauseOnFocusLoss; })}}});
        out.push_back({"Ghost of the best run",
                       {{"Ghost", onOff(d.ghost), change([](DisplayOptions& v) { v.ghost = !v.ghost; })}}});
        break;
    }
    case Page::Controls: {
        // Read from the input in force, not from the store, so the page also shows bindings that
        // could not be saved.
        const ControlBindings b = ControlBindings::current(w);
        for (Action a : ControlBindings::kAll) {
            const std::string id = shownName(a);
            // The label without its spaces makes the object name: "A B" would give BindABKey.
            // build() finds the focused control again by this name, so it must not depend on the
            // caption, which changes during a capture.
            std::string name;
            for (char c : ControlBindings::label(a))
                if (c != ' ')
                    name += c;
            // One clash colours both the key and the button control of the action, whichever
            // device it is on.
            const bool warn = !b.conflicts(a).empty();
            // An empty capture_ equals no action, so neither flag is set when nothing is waiting.
            const bool keyWait = capture_ == a && !captureGamepad_, padWait = capture_ == a && captureGamepad_;
            out.push_back({id,
                           {{"Bind" + name + "Key", keyWait ? "press a key" : b.keysText(a),
                             [this, a] { startCapture(a, false); }, warn},
                            {"Bind" + name + "Button", padWait ? "press a button" : "pad " + b.buttonsText(a),
                             [this, a] { startCapture(a, true); }, warn}}});
        }
        out.push_back({"Defaults", {{"ResetControls", "RESET", [this] { resetControls(); }}}});
        break;
    }
    case Page::Accessibility: {
        const AccessibilityOptions o = store ? AccessibilityOptions::load(*store) : AccessibilityOptions{};
        auto change = [this, &w](auto edit) {
            return [this, &w, edit] {
                eng::KeyValueStore* st = storeOf(w);
                AccessibilityOptions v = st ? AccessibilityOptions::load(*st) : AccessibilityOptions{};
                edit(v);
                if (st && !v.save(*st))
                    w.log().line("Accessibility options could not be stored");
                w.system<eng::UiSystem>().setTextScale(v.textScale());
                // Recolours the scene as it stands; build() applies the look again for the
                // controls it creates.
                contrast_.apply(w, v.highContrast);
                changed();
            };
        };
        out.push_back({"Reduce motion", {{"ReduceMotion", onOff(o.reduceMotion),
                                          change([](AccessibilityOptions& v) { v.reduceMotion = !v.reduceMotion; })}}});
        out.push_back({"Text size",
                       {{"TextScaleDown", "<",
                         change([](AccessibilityOptions& v) {
                             // Steps of 25 points stop at the limit, unlike the frame cap, which
                             // wraps around.
                             v.textScalePercent = std::max(AccessibilityOptions::kMinTextScale, v.textScalePercent - 25);
                         })},
                        {"TextScaleValue", std::to_string(o.textScalePercent) + " %", nullptr},
                        {"TextScaleUp", ">", change([](AccessibilityOptions& v) {
                             v.textScalePercent = std::min(AccessibilityOptions::kMaxTextScale, v.textScalePercent + 25);
                         })}}});
        out.push_back({"High-contrast HUD", {{"HighContrast", onOff(o.highContrast),
                                              change([](AccessibilityOptions& v) { v.highContrast = !v.highContrast; })}}});
        out.push_back({"Colour-blind palette",
                       {{"ColourBlind", onOff(o.colourBlindPalette),
                         change([](AccessibilityOptions& v) { v.colourBlindPalette = !v.colourBlindPalette; })}}});
        break;
    }
    case Page::Help:
        for (std::string& line : helpLines(ControlBindings::current(w)))
            out.push_back({std::move(line), {}});
        break;
    }
    return out;
}

// Replaces the screen with a new one for the present page, part, window size and text scale. It
// notes the focus, removes the old tree, measures the rows, splits them into parts, places one
// part with the title, status and footer, and then restores focus and contrast. Running it from
// the input step, not from a click, keeps a button from being removed inside its own listener.
void OptionsScreen::build() {
    // The gamepad's place on the screen, to find again on the rebuilt one.
    std::string focusName;
    // Walks up from the focused object, since only a focus inside the old screen is to be carried
    // over. The name is kept because the object itself is about to go.
    if (eng::GameObject* f = world_.system<eng::UiSystem>().focusedObject(); f && root_)
        for (const eng::Transform* t = &f->transform(); t; t = t->parent())
            if (&t->gameObject() == root_.get())
                focusName = f->name();
    if (eng::GameObject* old = root_.get()) {
        // Gone from this frame's drawing at once; freed at its end.
        old->setActive(false);
        world_.destroy(old);
    }
    root_ = nullptr;
    // Cleared together with root_: onInput takes an open screen with no root and no pending build
    // as one lost to a scene load, so a root is set below.
    dirty_ = false;
    if (!open_)
        return;
    eng::World& w = world_;
    eng::UiSystem& ui = w.system<eng::UiSystem>();
    auto& render = w.system<eng::RenderSystem>();
    // The size and scale built for; onInput compares them each frame and rebuilds when one
    // differs.
    builtWidth_ = render.screenWidth();
    builtHeight_ = render.screenHeight();
    builtScale_ = ui.textScale();
    const float s = builtScale_;

    eng::GameObject& root = w.createObject("Options Screen");
    auto& canvas = root.addComponent<eng::Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    // The short side the pages are laid out for: a strip or a tower scales the screen down.
    canvas.minimumSize = {kMinimumSide, kMinimumSide};
    canvas.sortingOrder = 30000; // over the scene's screens, under the sponsored panel
    root.addComponent<eng::RectTransform>();
    root_ = &root;
    // Turns the window's pixels into canvas units: 1920 by 1080 at a factor of 1.5 gives 1280 by
    // 720. All positions below are in these units, measured from the centre.
    const float sf = canvas.scaleFactor(builtWidth_, builtHeight_);
    const float W = static_cast<float>(builtWidth_) / sf, H = static_cast<float>(builtHeight_) / sf;

    // The shade takes every press, so nothing under the screen can be pressed while it shows.
    eng::GameObject& shade = w.createObject("Options Shade");
    // Anchors at opposite corners with a zero size make the shade fill its parent at any window
    // size.
    eng::RectTransform& shadeRect = place(shade, root, {0, 0}, {0, 0});
    shadeRect.anchorMin = {0, 0};
    shadeRect.anchorMax = {1, 1};
    shade.addComponent<eng::Image>().color = kPanel;

    // At W 1280 the margins leave 1240, which the limit brings down to 1100.
    const float cw = std::min(W - 2 * kMargin, 1100.0f);
    const float top = H / 2 - kMargin, bottom = -H / 2 + kMargin;
    // Title, status and footer grow less than the rows, which hold what the player came for.
    const float e = std::min(s, 1.5f);
    // For H 720 and a scale of 1, top is 340 and the rows start at 340 - 64 - 10 = 266. They end
    // at -340 + 96 + 10 + 44 + 10 = -180, which leaves 446 units for them.
    const float rowsTop = top - kTitle * e - kGap * s;
    // The touch minimum rules until the scale passes about 1.66, where 58 times the scale exceeds
    // 96.
    const float rowH = std::max(kTouch, kRow * s), footerH = std::max(kTouch, kFooter * e);
    const float rowsBottom = bottom + footerH + kGap * s + kStatus * e + kGap * s;

    eng::Font* regular = ui.font("", false);
    eng::Font* bold = ui.font("", true);
    auto width = [&](const std::string& t, float px, bool b) {
        eng::Font* f = b && bold ? bold : regular;
        // Without a font the width is guessed at 0.6 of the size for each byte: ten at 26 give
        // 156.
        return f ? f->measure(t, px) : static_cast<float>(t.size()) * px * 0.6f;
    };

    // Each row's height: one line, or label over controls where the two do not fit side by side.
    struct Placed {
        Row row;
        bool stacked;
        float height;
    };
    std::vector<Placed> placed;
    for (Row& r : rows(page_)) {
        Placed p{std::move(r), false, rowH};
        if (p.row.controls.empty()) {
            // At a scale of 1 and cw 1100, a text 2400 wide over 1084 needs 3 lines, so the height
            // is 3 * 24 * 1.3 + 12 = 105.6. The inner maximum gives an empty text one line.
            const float lines = std::ceil(std::max(1.0f, width(p.row.label, kHelpFont * s, false) / (cw - 16 * s)));
            p.height = std::max(kRow * s, lines * kHelpFont * s * 1.3f + 12 * s);
        } else {
            float controls = 0;
            // Each control is counted with padding around its caption and a least width, so short
            // captions such as the arrows still claim room.
            for (const Control& c : p.row.controls)
                controls += std::max(width(c.caption, kControlFont * s, true) + 28 * s, 56 * s) + kGap;
            const float label = width(p.row.label, kLabelFont * s, false) + 24 * s;
            if (label + controls > cw) {
                p.stacked = true;
                // Two lines and the gap between them: 96 + 10 + 96 = 202 at a scale of 1.
                p.height = 2 * rowH + kGap * s;
            }
        }
        placed.push_back(std::move(p));
    }
    // Split the page into parts that fit between the title and the status line.
    std::vector<std::pair<std::size_t, std::size_t>> partsList;
    std::size_t begin = 0;
    float used = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const float h = placed[i].height + kGap * s;
        // With 446 units free and 106 for each one-line row, four rows take 424 and a fifth would
        // make 530, so the six Display rows, if none is stacked, split into four and two. The test
        // on begin gives a row taller than the space a part of its own instead of leaving an empty
        // part before it.
        if (i > begin && used + h > rowsTop - rowsBottom) {
            partsList.emplace_back(begin, i);
            begin = i;
            used = 0;
        }
        used += h;
    }
    // Closes the last part, and also ensures that the list holds at least one.
    partsList.emplace_back(begin, placed.size());
    parts_ = static_cast<int>(partsList.size());
    // A part of -1 comes from stepping back and means the last one. A part past the end can follow
    // a resize that leaves fewer parts, and goes to the first.
    if (part_ < 0 || part_ >= parts_)
        part_ = part_ < 0 ? parts_ - 1 : 0;

    std::string title = kTitles[static_cast<std::size_t>(page_)];
    if (parts_ > 1)
        title += " " + std::to_string(part_ + 1) + "/" + std::to_string(parts_);
    text(w, root, "Options Title", title, {0, top - kTitle * e / 2}, {cw, kTitle * e}, kTitleFont,
         eng::TextAnchor::MiddleCenter, {1, 0.85f, 0.3f, 1}, true);

    // y is the top edge of the next row and moves down as rows are placed.
    float y = rowsTop;
    const float left = -cw / 2;
    bool primaryPlaced = false;
    const auto [first, last] = partsList[static_cast<std::size_t>(part_)];
    for (std::size_t i = first; i < last; ++i) {
        const Placed& p = placed[i];
        const Row& r = p.row;
        // Numbered over the whole page, not the part, so a row keeps its name when the split
        // changes.
        const std::string base = "Options Row " + std::to_string(i);
        if (r.controls.empty()) {
            eng::Text& t = text(w, root, base, r.label, {0, y - p.height / 2}, {cw - 16 * s, p.height}, kHelpFont,
                                eng::TextAnchor::MiddleLeft, kLabel);
            t.wrap = true;
            y -= p.height + kGap * s;
            continue;
        }
        const float lineH = rowH;
        // Side by side, the label takes 462 of 1100 and the controls get 1100 - 462 - 10 = 628.
        float labelW = p.stacked ? cw : cw * 0.42f;
        text(w, root, base + " Label", r.label, {left + labelW / 2, y - lineH / 2}, {labelW, lineH}, kLabelFont,
             eng::TextAnchor::MiddleLeft, kLabel);
        // Stacked, the controls' centre lies one line, one gap and half a line down: 96 + 10 + 48
        // = 154 below y.
        const float cy = p.stacked ? y - lineH - kGap * s - lineH / 2 : y - lineH / 2;
        const float cx0 = p.stacked ? left : left + labelW + kGap;
        const float areaW = (p.stacked ? cw : cw - labelW - kGap);
        // Arrows are narrow; the rest share what is left.
        float fixed = 0;
        // With two arrows of 115.2 and two gaps of 10 in 628 units, the one value between them
        // gets 628 - 230.4 - 20 = 377.6. The count is tested before it divides, for a row of
        // arrows alone.
        int wide = 0;
        for (const Control& c : r.controls)
            (c.caption == "<" || c.caption == ">") ? fixed += lineH * 1.2f : ++wide;
        const float gaps = kGap * static_cast<float>(r.controls.size() - 1);
        const float wideW = wide > 0 ? (areaW - fixed - gaps) / static_cast<float>(wide) : 0;
        float x = cx0;
        for (const Control& c : r.controls) {
            const float cwid = (c.caption == "<" || c.caption == ">") ? lineH * 1.2f : wideW;
            const eng::Vec2 centre{x + cwid / 2, cy};
            const eng::Vec2 size{cwid, lineH};
            if (c.click) {
                // Copied because the rows are local to this call, while the button keeps its
                // listener after it.
                auto click = c.click;
                eng::Button& b = button(w, root, c.name, c.caption, centre, size, kControlFont,
                                        c.warn ? kWarn : kButton, [click] { click(); });
                // A gamepad starts on the page's first control.
                b.primary = !primaryPlaced;
                primaryPlaced = true;
            } else {
                text(w, root, c.name, c.caption, centre, size, kControlFont, eng::TextAnchor::MiddleCenter,
                     eng::Rgba::white(), true);
            }
            x += cwid + kGap;
        }
        y -= p.height + kGap * s;
    }

    text(w, root, "Options Status", status_, {0, bottom + footerH + kGap * s + kStatus * e / 2},
         {cw, kStatus * e}, 22, eng::TextAnchor::MiddleCenter, {1, 0.8f, 0.45f, 1});
    // Three equal buttons and two gaps fill the width: (1100 - 20) / 3 = 360, with centres at
    // -370, 0 and 370.
    const float bw = (cw - 2 * kGap) / 3;
    const float fy = bottom + footerH / 2;
    button(w, root, "OptionsPrevious", "<", {-bw - kGap, fy}, {bw, footerH}, 30, kButton, [this] { step(-1); });
    // A page of text only: a gamepad starts on BACK.
    button(w, root, "OptionsBack", "BACK", {0, fy}, {bw, footerH}, 30, {0.9f, 0.4f, 0.15f, 1},
           [this] { close(); }).primary = !primaryPlaced;
    button(w, root, "OptionsNext", ">", {bw + kGap, fy}, {bw, footerH}, 30, kButton, [this] { step(1); });
    // Searches the direct children, where the buttons are placed. If the page now shown has no
    // button of that name, the focus is not set here, while the footer buttons keep it from page
    // to page.
    if (!focusName.empty())
        for (const eng::Transform* t : root.transform().children())
            if (t->gameObject().name() == focusName)
                if (auto* b = t->gameObject().getComponent<eng::Button>())
                    ui.setFocused(b);
    // The widgets made above have plain colours. A fresh apply first restores the recorded
    // objects, so those already changed are not changed twice.
    if (contrast_.on())
        contrast_.apply(w, true);
}

// The screen's step in each frame: notice a lost scene, serve the capture or the back key, hide
// the key presses from what lies below, and rebuild if needed. The capture goes first, so a back
// key pressed during it ends only the wait and leaves the screen open.
void OptionsScreen::onInput(eng::World& world) {
    if (open_ && !root_ && !dirty_) {
        // The scene went (a load) and the screen with it.
        open_ = false;
        // The waiting capture and the opener belonged to the scene that went, so they are dropped
        // without giving the focus back.
        capture_.reset();
        opener_ = nullptr;
    }
    if (!open_)
        return;
    eng::Input& in = world.system<eng::InputSystem>().input();
    if (capture_)
        takeCapture(world);
    else if (ControlBindings::pressed(world, Action::Back))
        close();
    // Modal: the screen below reads none of this frame's keys.
    in.swallowKeyPresses();
    auto& render = world.system<eng::RenderSystem>();
    // open_ is tested again because close() may just have run; the presses are swallowed in that
    // case too, so the key that closed the screen does not also act on the one below.
    if (open_ && (dirty_ || render.screenWidth() != builtWidth_ || render.screenHeight() != builtHeight_ ||
                  world.system<eng::UiSystem>().textScale() != builtScale_))
        build();
}

void OptionsScreen::onSceneLoaded(eng::World& world) {
    // Comes before apply, which would otherwise start by restoring colours through the last
    // scene's records. Forgetting leaves the on state as it was, so the test below still holds.
    contrast_.forget();
    if (contrast_.on())
        contrast_.apply(world, true);
}
