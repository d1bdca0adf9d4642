#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/WorldSystem.h"
#include "progress/ControlBindings.h"
#include "progress/HighContrastLook.h"

namespace eng {
class GameObject;
class Selectable;
class World;
} // namespace eng

/// The OPTIONS screen of both modes: a panel over whatever screen opened it (the main menus, the
/// pause panel), so closing it returns there with nothing lost. Its pages (sound, display,
/// controls, accessibility, help) hold rows that apply at once and are stored. Rows grow with
/// the text scale and a page that no longer fits is split, so every row stays on the screen.
/// While it shows it takes the keys and presses: Back (Escape, or B on a gamepad) closes it, and
/// the focus goes back to the control that had it when the screen opened.
/// Installed once by the program; on installing it applies the stored choices.
class OptionsScreen final : public eng::WorldSystem {
public:
    enum class Page { Sound, Display, Controls, Accessibility, Help };
    static constexpr int kPages = 5;

    explicit OptionsScreen(eng::World& world);

    void open(Page page = Page::Sound);
    void close();
    bool isOpen() const { return open_; }
    Page page() const { return page_; }
    /// Which part of a split page shows, and into how many it is split.
    int part() const { return part_; }
    int parts() const { return parts_; }
    /// The next part, or the next page's first (and back); wraps around.
    void step(int direction);

    /// The line under the rows: a rebinding's prompt, a conflict, a refusal.
    const std::string& status() const { return status_; }
    /// Waiting for a key (or a gamepad button) for the action.
    std::optional<ControlBindings::Action> capturing() const { return capture_; }
    void startCapture(ControlBindings::Action action, bool gamepad);
    void resetControls();

    /// What the help page shows, built from the bindings: a line for each action and one for
    /// each mode's touch controls and the program's fixed keys.
    static std::vector<std::string> helpLines(const ControlBindings& bindings);
    /// The start screens' hint for a mode, from the bindings: "run", "sky", "flip" or "hop".
    static std::string hint(const ControlBindings& bindings, std::string_view mode);
    /// Counts each change of the bindings, so hints know to write themselves again.
    int bindingsRevision() const { return bindingsRevision_; }

    /// The stored accessibility, display and control choices applied to this world.
    static void applyStored(eng::World& world);

    void onInput(eng::World& world) override;
    void onSceneLoaded(eng::World& world) override;

private:
    struct Control {
        std::string name, caption;
        std::function<void()> click;
        bool warn = false;
    };
    struct Row {
        std::string label;
        std::vector<Control> controls;
    };
    std::vector<Row> rows(Page page);
    void build();
    void changed();
    void takeCapture(eng::World& world);

    eng::World& world_;
    eng::Handle<eng::GameObject> root_;
    // The control that had the focus when the screen opened (its OPTIONS button): a gamepad
    // player is back on it when the screen closes.
    eng::Handle<eng::Selectable> opener_;
    bool open_ = false, dirty_ = false;
    Page page_ = Page::Sound;
    int part_ = 0, parts_ = 1;
    int builtWidth_ = 0, builtHeight_ = 0;
    float builtScale_ = 0;
    std::optional<ControlBindings::Action> capture_;
    bool captureGamepad_ = false;
    std::string status_;
    int bindingsRevision_ = 0;
    HighContrastLook contrast_;
};
