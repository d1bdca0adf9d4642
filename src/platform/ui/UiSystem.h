#pragma once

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

class Canvas;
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
    /// The topmost raycast-target graphic under a screen point in pixels, or null; as of the
    /// last layout (call layout() first after changing the UI).
    Graphic* hitTest(Vec2 screen) const;
    /// The control with the input focus, or null.
    Selectable* focused() const;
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
    void onObjectDestroyed(World&, GameObject&) override {
        elements_.clear();
        meshes_.clear();
    }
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
    void visit(GameObject& go, Vec2 parentSize, Vec2 parentPivot, Vec2 origin, Vec2 scale, std::optional<ViewRect> clip);
    bool chainContains(Graphic* g, Selectable* s) const;

    World& world_;
    std::shared_ptr<Bridge> bridge_;
    std::vector<Element> elements_;
    std::vector<ScreenMesh> meshes_;
    // The renderers marked screen-space by the last layout, to unmark those that left the UI.
    std::vector<Handle<MeshRenderer>> marked_;
    std::vector<const void*> viewports_;
    std::vector<std::pair<int, std::function<void()>>> clickListeners_;
    int nextClickListener_ = 1;
    std::vector<Canvas*> canvases_;
    Handle<Selectable> focus_;
    Handle<Selectable> pressed_;
    Handle<ScrollView> dragTarget_;
    bool dragging_ = false;
    float textScale_ = 1;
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
