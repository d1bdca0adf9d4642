#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/scene/Handle.h"
#include "platform/scene/WorldSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Sprite.h"

namespace eng {

class Button;
class Canvas;
class RectTransform;
class Graphic;
class GameObject;
class MeshRenderer;
class ScrollView;
class Selectable;
class World;

/// The world's UI: lays out every active canvas, sends the first pointer (finger or mouse) to
/// the control under it, top-down, keeps the control with the input focus, and adds the UI's
/// rectangles to each rendered frame. Fonts and pictures are loaded here. Reach it with
/// world.system<UiSystem>().
class UiSystem final : public WorldSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    /// Lays out every active canvas now (the frame does it before input and before drawing).
    void layout();
    /// Called after every button click of the world's buttons (e.g. to sound a click); returns
    /// an id for removeClickListener.
    int addClickListener(std::function<void()> listener);
    void removeClickListener(int id);
    void notifyClick();
    /// Called for each press of a button that did not come from the pointer over it nor from
    /// another press's listeners: a script's, a test's or an auto-player's (a recorder keeps them).
    void setPressWatcher(std::function<void(Button&)> watcher) { pressWatcher_ = std::move(watcher); }
    /// Button::click's bracket around its listeners.
    void pressBegins(Button& button);
    void pressEnds() { --pressDepth_; }
    /// The topmost raycast-target graphic under a screen point in pixels, or null; as of the
    /// last layout (call layout() first after changing the UI).
    Graphic* hitTest(Vec2 screen) const;
    /// The control with the input focus, or null.
    Selectable* focused() const;
    /// Moves the focus to the nearest button in `direction` (screen axes) that can be pressed
    /// where it shows (nothing covers it); with no such focus yet, to the top-left one. Returns
    /// whether the focus moved. The gamepad's d-pad and left stick do this, its South button
    /// presses the focused button, and a frame then shows around it until the pointer is used
    /// again. Once a pad is in use (connected, or any of its input), the focus starts on the
    /// screen's primary button whenever it is not on one that can be pressed.
    bool moveFocus(Vec2 direction);

    /// The stick moves the focus once it leaves this dead zone (either axis), and again while
    /// held after the first delay, then at the repeat interval (unscaled seconds).
    static constexpr float kStickDeadZone = 0.5f, kStickRelease = 0.35f;
    static constexpr float kStickFirstRepeat = 0.4f, kStickRepeat = 0.15f;
    /// Whether the focus frame shows.
    bool focusShown() const;
    /// Its object (the "control just touched"); null when none.
    GameObject* focusedObject() const;
    void setFocused(Selectable* s);

    /// A font by asset path (empty: DejaVu Sans from the system), its bold face when asked and
    /// known. Null (logged once) when the file cannot be read.
    Font* font(const std::string& path, bool bold);
    /// A picture by asset path, the whole texture; null (logged) when missing.
    std::shared_ptr<const Sprite> sprite(const std::string& path);

    /// Every label's text grows by this factor (1 to 2; out of range values are clamped) where
    /// its rectangle has room, and as far towards it as the room allows elsewhere.
    void setTextScale(float scale);
    float textScale() const { return textScale_; }
    /// The screen the canvases fill, in pixels.
    Vec2 screenSize() const;

    /// Pointer travel in pixels before a press becomes a drag.
    float dragThreshold = 10;

    void onInput(World& world) override;
    /// Forgets the last layout: it may name graphics of the object going away.
    void onObjectDestroyed(World&, GameObject& go) override;
    /// Appends the UI's rectangles in draw order.
    void build(RenderFrame& frame);
    /// Lays out and measures texts as build() would, drawing nothing (frames without draw lists).
    void update();

    struct Element {
        Graphic* graphic;
        ViewRect screen;
        std::optional<ViewRect> clip;
        float scale;
    };
    /// The graphics of the last layout in draw order (bottom first).
    const std::vector<Element>& elements() const { return elements_; }

    /// A mesh inside a canvas, drawn in screen space just before graphic `before` of elements().
    struct ScreenMesh {
        MeshRenderer* renderer;
        Vec2 origin;
        /// Screen pixels per unit of the mesh, along x, y and z.
        Vec3 scale;
        std::optional<ViewRect> clip;
        std::size_t before;
    };
    const std::vector<ScreenMesh>& screenMeshes() const { return meshes_; }

private:
    struct Bridge;
    /// Lays out the subtrees under a canvas's object, whose rectangle is `size` with its pivot at
    /// `pivot`, placed at `origin` with `scale` pixels per unit.
    void walk(GameObject& root, Vec2 size, Vec2 pivot, Vec2 origin, Vec2 scale);
    /// An object still to lay out, with its parent's rectangle; the same fields hold an object's
    /// own rectangle for its children.
    struct Pending {
        GameObject* object;
        Vec2 size, pivot, origin, scale;
        std::optional<ViewRect> clip;
    };
    /// What layout needs of an object's components, kept from layout to layout in walk order
    /// while the object and its components stay the same: its rectangle, and its graphics and
    /// meshes in component order (parts_[partsFrom, partsTo)).
    struct Node {
        GameObject* object;
        uint64_t revision;
        RectTransform* rect;
        uint32_t partsFrom, partsTo;
    };
    struct Part {
        Graphic* graphic;
        MeshRenderer* mesh;
    };
    /// The `n`th object of this layout's walk, from the last layout's when it is the same.
    const Node& node(std::size_t n, GameObject& go);
    bool chainContains(Graphic* g, Selectable* s) const;
    /// Whether a press could reach the button where this element (its target graphic) shows.
    bool reachable(const Element& e, const Button& b) const;
    bool pressableNow(const Button* b) const;
    /// The first primary button that can be pressed now, or null.
    Button* shownPrimary() const;
    /// Which way the stick steps the focus this frame: 0 up, 1 down, 2 left, 3 right, -1 none.
    int stickStep(Vec2 stick, float unscaledDelta);

    World& world_;
    std::shared_ptr<Bridge> bridge_;
    std::vector<Element> elements_;
    std::vector<ScreenMesh> meshes_;
    // The renderers marked screen-space by the last layout, to unmark those that left the UI.
    std::vector<Handle<MeshRenderer>> marked_;
    std::vector<const void*> viewports_;
    std::vector<std::pair<int, std::function<void()>>> clickListeners_;
    std::function<void(Button&)> pressWatcher_;
    int pressDepth_ = 0;
    bool pointerPress_ = false;
    int nextClickListener_ = 1;
    std::vector<Canvas*> canvases_;
    std::vector<Pending> pending_;
    std::vector<Node> nodes_;
    std::vector<Part> parts_;
    std::size_t visited_ = 0;
    /// When the last layout ran: the world's component revision and the screen size then. Not kept
    /// once an object is destroyed (elements_ no longer hold).
    struct LastLayout {
        bool kept = false;
        uint64_t revision = 0;
        int width = 0, height = 0;
    } lastLayout_;
    Handle<Selectable> focus_;
    Handle<Selectable> pressed_;
    Handle<ScrollView> dragTarget_;
    bool dragging_ = false;
    float textScale_ = 1;
    bool padFocus_ = false;
    bool padInUse_ = false;
    int stickWay_ = -1;
    float stickWait_ = 0;
    bool eligibleForClick_ = false;
    int finger_ = -1;
    Vec2 pressAt_;
    std::map<std::string, std::unique_ptr<Font>> fonts_;
    // Asked-for name and face to the loaded font (or null), so drawing text does no file lookups.
    std::map<std::pair<std::string, bool>, Font*> fontsByName_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
};

class ComponentRegistry;
/// Canvas, RectTransform, Image, Text, StyledText, Button, Slider, ScrollView, HorizontalLayoutGroup,
/// LocalPositionTween.
void registerUiComponents(ComponentRegistry& registry);

} // namespace eng
