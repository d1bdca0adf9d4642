#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/input/InputSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalPositionTween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {

const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::optional<ViewRect> intersect(const std::optional<ViewRect>& a, const ViewRect& b) {
    if (!a)
        return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
    return ViewRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool inside(const ViewRect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

// The nearest enabled T on the graphic's object or its parents: what a press or a wheel turn reaches.
template <class T>
T* enabledAbove(Graphic* g) {
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>())
            if (c->enabled())
                return c;
    return nullptr;
}

} // namespace

// The render system holds UI sources weakly; this small object is what it holds.
struct UiSystem::Bridge final : UiSource {
    UiSystem* ui;
    explicit Bridge(UiSystem* u) : ui(u) {}
    void buildUi(World&, RenderFrame& frame) override { ui->build(frame); }
    void updateUi(World&) override { ui->update(); }
};

UiSystem::UiSystem(World& world) : world_(world), bridge_(std::make_shared<Bridge>(this)) {
    // Input first, so pointers are current when this system's input step runs.
    world.system<InputSystem>();
    world.system<RenderSystem>().addUiSource(bridge_);
}

UiSystem::~UiSystem() = default;

void UiSystem::layout() {
    elements_.clear();
    meshes_.clear();
    for (const Handle<MeshRenderer>& h : marked_)
        if (MeshRenderer* r = h.get())
            r->setScreenSpace(false);
    marked_.clear();
    viewports_.clear();
    for (ScrollView* s : world_.objectsOfType<ScrollView>())
        if (s->enabled())
            if (RectTransform* v = s->viewRect())
                viewports_.push_back(v);
    auto& rs = world_.system<RenderSystem>();
    int sw = rs.screenWidth(), sh = rs.screenHeight();
    lastLayout_ = {true, world_.componentRevision(), sw, sh};
    canvases_.clear();
    visited_ = 0;
    for (Canvas* c : world_.objectsOfType<Canvas>())
        if (c->enabled())
            canvases_.push_back(c);
    // Insertion sort: stable, in place (stable_sort may allocate), and there are few canvases.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    for (Canvas* c : canvases_) {
        float sf = c->scaleFactor(sw, sh);
        Vec2 size{static_cast<float>(sw) / sf, static_cast<float>(sh) / sf};
        Vec2 origin{static_cast<float>(sw) * 0.5f, static_cast<float>(sh) * 0.5f};
        GameObject& go = c->gameObject();
        if (RectTransform* rt = go.getComponent<RectTransform>()) {
            // The canvas's own rectangle is the whole screen.
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->pivot = {0.5f, 0.5f};
            rt->sizeDelta = {0, 0};
            rt->anchoredPosition = {0, 0};
            Vec2 o, s;
            rt->layout(size, {0.5f, 0.5f}, origin, {sf, sf}, o, s);
        }
        // In place: layout runs every frame, and getComponents would copy a list per object.
        for (const auto& c : go.components())
            if (auto* g = componentCast<Graphic>(c.get()); g && g->enabled())
                elements_.push_back({g, {0, 0, static_cast<float>(sw), static_cast<float>(sh)}, std::nullopt, sf});
        walk(go, size, {0.5f, 0.5f}, origin, {sf, sf});
    }
}

const UiSystem::Node& UiSystem::node(std::size_t n, GameObject& go) {
    if (n < nodes_.size() && nodes_[n].object == &go && nodes_[n].revision == go.componentRevision())
        return nodes_[n];
    // The walk has left the last layout's order here (or this object's components changed): what
    // follows is looked up afresh.
    nodes_.resize(n);
    parts_.resize(n > 0 ? nodes_[n - 1].partsTo : 0);
    Node fresh{&go, go.componentRevision(), nullptr, static_cast<uint32_t>(parts_.size()), 0};
    for (const auto& c : go.components()) {
        if (!fresh.rect)
            if (auto* rt = componentCast<RectTransform>(c.get())) {
                fresh.rect = rt;
                continue;
            }
        if (auto* g = componentCast<Graphic>(c.get()))
            parts_.push_back({g, nullptr});
        else if (auto* m = componentCast<MeshRenderer>(c.get()))
            parts_.push_back({nullptr, m});
    }
    fresh.partsTo = static_cast<uint32_t>(parts_.size());
    nodes_.push_back(fresh);
    return nodes_.back();
}

void UiSystem::walk(GameObject& root, Vec2 size, Vec2 pivot, Vec2 origin, Vec2 scale) {
    // Depth first, children in sibling order: the order graphics are drawn in. A loop with its own
    // stack: UI trees may be deep.
    pending_.clear();
    auto pushChildren = [this](GameObject& parent, const Pending& from) {
        const std::vector<Transform*>& children = parent.transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending_.push_back({&(*it)->gameObject(), from.size, from.pivot, from.origin, from.scale, from.clip});
    };
    pushChildren(root, {&root, size, pivot, origin, scale, std::nullopt});
    while (!pending_.empty()) {
        const Pending at = pending_.back();
        pending_.pop_back();
        GameObject& go = *at.object;
        if (!go.activeSelf())
            continue;
        const Node& n = node(visited_++, go);
        Pending mine{&go, at.size, at.pivot, {}, {}, at.clip};
        const Vec3 ls = go.transform().localScale();
        ViewRect screen;
        RectTransform* rt = n.rect;
        if (rt) {
            rt->layout(at.size, at.pivot, at.origin, at.scale, mine.origin, mine.scale);
            mine.size = {rt->rect().width, rt->rect().height};
            mine.pivot = rt->pivot;
            screen = rt->screenRect();
        } else {
            // A plain object passes its parent's rectangle on, moved and scaled by its Transform.
            Vec3 lp = go.transform().localPosition();
            mine.origin = {at.origin.x + at.scale.x * lp.x, at.origin.y + at.scale.y * lp.y};
            mine.scale = {at.scale.x * ls.x, at.scale.y * ls.y};
            screen = {mine.origin.x - mine.pivot.x * mine.size.x * mine.scale.x,
                      mine.origin.y - mine.pivot.y * mine.size.y * mine.scale.y, mine.size.x * mine.scale.x,
                      mine.size.y * mine.scale.y};
        }
        for (uint32_t i = n.partsFrom; i < n.partsTo; ++i) {
            const Part& part = parts_[i];
            if (part.graphic) {
                if (part.graphic->enabled())
                    elements_.push_back({part.graphic, screen, at.clip, std::abs(mine.scale.y)});
            } else if (MeshRenderer* m = part.mesh; m->enabled()) {
                // Placed like a plain object: at its position in the parent's rectangle, sized by the
                // scales down to it (depth takes the parent's x scale).
                meshes_.push_back({m, mine.origin, {mine.scale.x, mine.scale.y, at.scale.x * ls.z}, at.clip, elements_.size()});
                m->setScreenSpace(true);
                marked_.emplace_back(m);
            }
        }
        if (rt && std::find(viewports_.begin(), viewports_.end(), rt) != viewports_.end())
            mine.clip = intersect(at.clip, screen);
        pushChildren(go, mine);
    }
}

void UiSystem::onObjectDestroyed(World&, GameObject& go) {
    elements_.clear();
    meshes_.clear();
    lastLayout_.kept = false;
    // Its components go with it: the kept walk ends before it.
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].object == &go) {
            parts_.resize(nodes_[i].partsFrom);
            nodes_.resize(i);
            break;
        }
}

Graphic* UiSystem::hitTest(Vec2 p) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->graphic->isActiveAndEnabled())
            continue;
        if (it->clip && !inside(*it->clip, p))
            continue;
        if (inside(it->screen, p))
            return it->graphic;
    }
    return nullptr;
}

bool UiSystem::chainContains(Graphic* g, Selectable* s) const {
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &s->gameObject())
            return true;
    return false;
}

bool UiSystem::focusShown() const { return padFocus_ && focus_.get() && focus_->isActiveAndEnabled(); }

bool UiSystem::moveFocus(Vec2 direction) {
    // The buttons a press could reach now: shown, interactable and not under another screen.
    struct Candidate {
        Button* button;
        Vec2 centre;
    };
    std::vector<Candidate> candidates;
    for (const Element& e : elements_) {
        auto* b = e.graphic->gameObject().getComponent<Button>();
        if (b && reachable(e, *b))
            candidates.push_back({b, {e.screen.x + e.screen.width / 2, e.screen.y + e.screen.height / 2}});
    }
    if (candidates.empty())
        return false;
    const Candidate* from = nullptr;
    for (const Candidate& c : candidates)
        if (c.button == focus_.get())
            from = &c;
    const Candidate* best = nullptr;
    if (!from) {
        for (const Candidate& c : candidates)
            if (!best || c.centre.y > best->centre.y + 1 || (std::abs(c.centre.y - best->centre.y) <= 1 && c.centre.x < best->centre.x))
                best = &c;
    } else {
        float bestScore = 0;
        for (const Candidate& c : candidates) {
            const Vec2 d = c.centre - from->centre;
            const float along = d.x * direction.x + d.y * direction.y;
            const float across = std::abs(d.x * direction.y - d.y * direction.x);
            if (&c == from || along <= 1)
                continue;
            // Straight ahead wins over a nearer one off to the side.
            const float score = along + 4 * across;
            if (!best || score < bestScore) {
                best = &c;
                bestScore = score;
            }
        }
    }
    if (!best)
        return false;
    focus_ = best->button;
    return true;
}

bool UiSystem::reachable(const Element& e, const Button& b) const {
    if (!b.navigable || !b.isInteractable() || !b.isActiveAndEnabled() || e.graphic != b.targetGraphic.get())
        return false;
    const Vec2 c{e.screen.x + e.screen.width / 2, e.screen.y + e.screen.height / 2};
    if (e.clip && !inside(*e.clip, c))
        return false;
    Graphic* top = hitTest(c);
    return top && chainContains(top, const_cast<Button*>(&b));
}

bool UiSystem::pressableNow(const Button* b) const {
    if (!b || !b->isActiveAndEnabled())
        return false;
    for (const Element& e : elements_)
        if (e.graphic == b->targetGraphic.get())
            return reachable(e, *b);
    return false;
}

Button* UiSystem::shownPrimary() const {
    for (const Element& e : elements_)
        if (auto* b = e.graphic->gameObject().getComponent<Button>(); b && b->primary && reachable(e, *b))
            return b;
    return nullptr;
}

int UiSystem::stickStep(Vec2 stick, float unscaledDelta) {
    const float ax = std::abs(stick.x), ay = std::abs(stick.y);
    // A little less to let go than to start, so a stick resting at the edge does not chatter.
    if (std::max(ax, ay) < (stickWay_ >= 0 ? kStickRelease : kStickDeadZone)) {
        stickWay_ = -1;
        return -1;
    }
    const int way = ax > ay ? (stick.x < 0 ? 2 : 3) : (stick.y > 0 ? 0 : 1);
    if (way != stickWay_) {
        stickWay_ = way;
        stickWait_ = kStickFirstRepeat;
        return way;
    }
    stickWait_ -= unscaledDelta;
    if (stickWait_ > 0)
        return -1;
    stickWait_ += kStickRepeat;
    return way;
}

void UiSystem::setTextScale(float scale) { textScale_ = std::clamp(scale, 1.0f, 2.0f); }

Vec2 UiSystem::screenSize() const {
    const auto& rs = world_.system<RenderSystem>();
    return {static_cast<float>(rs.screenWidth()), static_cast<float>(rs.screenHeight())};
}

Selectable* UiSystem::focused() const { return focus_.get(); }
GameObject* UiSystem::focusedObject() const { return focus_ ? &focus_->gameObject() : nullptr; }
void UiSystem::setFocused(Selectable* s) { focus_ = s; }

void UiSystem::onInput(World& world) {
    Input& in = world.system<InputSystem>().input();
    // The layout here is for finding what a pointer is over. With no pointer, no touch and nothing
    // held, the last frame's closing layout stands unless objects came or went or the screen
    // changed since: only code between frames could have moved the UI, and this frame's closing
    // layout catches that. (A headless run has no pointer: one layout a frame instead of two.)
    const bool pointing = in.pointerPosition() || !in.touches().empty() || finger_ >= 0 || pressed_ || dragTarget_;
    const auto& rs = world_.system<RenderSystem>();
    if (pointing || !lastLayout_.kept || lastLayout_.revision != world_.componentRevision() ||
        lastLayout_.width != rs.screenWidth() || lastLayout_.height != rs.screenHeight())
        layout();
    Graphic* pointed = nullptr;
    if (auto p = in.pointerPosition())
        pointed = hitTest(*p);
    Selectable* hovered = enabledAbove<Selectable>(pointed);

    if (!(in.wheelDelta() == Vec2{}))
        if (ScrollView* sv = enabledAbove<ScrollView>(pointed))
            sv->scrollWheel(in.wheelDelta());

    const Touch* touch = nullptr;
    for (const Touch& t : in.touches())
        if (finger_ < 0 ? t.phase == TouchPhase::Began : t.fingerId == finger_) {
            touch = &t;
            break;
        }
    if (touch) {
        Vec2 p = touch->position;
        Graphic* hit = hitTest(p);
        switch (touch->phase) {
        case TouchPhase::Began: {
            finger_ = touch->fingerId;
            pressAt_ = p;
            Selectable* s = enabledAbove<Selectable>(hit);
            if (s && !s->isInteractable())
                s = nullptr;
            focus_ = s;
            pressed_ = s;
            eligibleForClick_ = s != nullptr;
            dragging_ = false;
            dragTarget_ = dynamic_cast<Slider*>(s) ? nullptr : enabledAbove<ScrollView>(hit);
            if (s) {
                s->pressed_ = true;
                s->pointerDown(p);
            }
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (Selectable* s = pressed_.get()) {
                if (touch->phase == TouchPhase::Moved)
                    s->pointerDrag(p);
            }
            if (ScrollView* sv = dragTarget_.get()) {
                if (!dragging_ && Vec2::distance(p, pressAt_) >= dragThreshold) {
                    dragging_ = true;
                    eligibleForClick_ = false;
                    sv->beginDrag(p);
                }
                if (dragging_)
                    sv->drag(p);
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            finger_ = -1;
            if (ScrollView* sv = dragTarget_.get(); sv && dragging_)
                sv->endDrag();
            if (Selectable* s = pressed_.get()) {
                s->pressed_ = false;
                bool over = touch->phase == TouchPhase::Ended && eligibleForClick_ && chainContains(hit, s);
                pointerPress_ = true;
                s->pointerUp(p, over);
                pointerPress_ = false;
            }
            pressed_ = nullptr;
            dragTarget_ = nullptr;
            dragging_ = false;
            break;
        }
        }
    }
    // The gamepad walks the buttons and presses the one it is on.
    if (touch && touch->phase == TouchPhase::Began)
        padFocus_ = padInUse_ = false;
    const GamepadButton pad[] = {GamepadButton::DpadUp, GamepadButton::DpadDown, GamepadButton::DpadLeft,
                                 GamepadButton::DpadRight};
    const Vec2 ways[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    int way = -1;
    for (int i = 0; i < 4; ++i)
        if (in.getButtonDown(pad[i]))
            way = i;
    if (const int stick = stickStep(in.leftStick(), world.time().unscaledDeltaTime()); way < 0)
        way = stick;
    if (in.gamepadConnected() || way >= 0 || in.firstButtonDown())
        padInUse_ = true;
    auto* focusedButton = dynamic_cast<Button*>(focus_.get());
    if (padInUse_ && !(padFocus_ && pressableNow(focusedButton)))
        if (Button* primary = shownPrimary()) {
            // Where a pad player starts: the input that brought the focus does not also move it.
            focus_ = focusedButton = primary;
            padFocus_ = true;
            way = -1;
        }
    if (way >= 0 && moveFocus(ways[way])) {
        padFocus_ = true;
        focusedButton = dynamic_cast<Button*>(focus_.get());
    }
    // A focus left on a button that went (the screen changed) presses nothing: the game has South.
    if (padFocus_ && in.getButtonDown(GamepadButton::South))
        if (Button* b = focusedButton; b && pressableNow(b)) {
            // The press was the menu's: nothing later in the frame takes it as a jump as well.
            in.swallowKeyPresses();
            b->click();
        }
    // A click may have destroyed or moved things: states from the current layout.
    for (Selectable* s : world.objectsOfType<Selectable>()) {
        s->hovered_ = s == hovered || (s == pressed_.get() && touch && chainContains(hitTest(touch->position), s));
        s->applyState();
    }
}

void UiSystem::build(RenderFrame& frame) {
    layout();
    std::size_t nextMesh = 0;
    auto meshesBefore = [&](std::size_t element) {
        for (; nextMesh < meshes_.size() && meshes_[nextMesh].before <= element; ++nextMesh) {
            const ScreenMesh& m = meshes_[nextMesh];
            const auto& material = m.renderer->sharedMaterial();
            frame.uiMeshes.push_back({m.renderer->drawnMesh(),
                                      Mat4::trs({m.origin.x, m.origin.y, 0}, m.renderer->transform().rotation(), m.scale),
                                      material->color, material->mainTexture, material->lit, m.clip, frame.ui.size()});
        }
    };
    for (std::size_t k = 0; k < elements_.size(); ++k) {
        meshesBefore(k);
        const Element& e = elements_[k];
        std::size_t first = frame.ui.size();
        e.graphic->draw(*this, e.screen, e.scale, frame.ui);
        if (e.clip)
            for (std::size_t i = first; i < frame.ui.size(); ++i)
                frame.ui[i].clip = e.clip;
    }
    meshesBefore(elements_.size());
    if (Selectable* s = focusShown() ? focus_.get() : nullptr; s && s->isActiveAndEnabled())
        if (auto* rt = s->gameObject().getComponent<RectTransform>()) {
            // A frame around the gamepad's button, over everything.
            const ViewRect r = rt->screenRect();
            const float w = std::max(3.0f, r.height * 0.06f);
            const Rgba c{1, 0.85f, 0.2f, 1};
            for (const ViewRect& edge : {ViewRect{r.x - w, r.y - w, r.width + 2 * w, w},
                                         ViewRect{r.x - w, r.y + r.height, r.width + 2 * w, w},
                                         ViewRect{r.x - w, r.y, w, r.height}, ViewRect{r.x + r.width, r.y, w, r.height}}) {
                UiDraw d;
                d.rect = edge;
                d.colour = c;
                frame.ui.push_back(d);
            }
        }
}

void UiSystem::update() {
    layout();
    for (const Element& e : elements_)
        e.graphic->measure(*this, e.screen, e.scale);
}

Font* UiSystem::font(const std::string& path, bool bold) {
    if (!path.empty() && bold)
        return nullptr;
    // Every text asks each frame it draws: a name is searched for in the asset folders once.
    auto named = fontsByName_.find({path, bold});
    if (named != fontsByName_.end())
        return named->second;
    std::string file;
    if (path.empty()) {
        file = bold ? kDefaultBold : kDefaultFont;
    } else {
        std::filesystem::path p = path;
        if (p.is_relative()) {
            if (auto* content = world_.find<ContentLibrary>()) {
                // Not found anywhere: name the asset folder's path, so the failure says where it looked.
                std::filesystem::path found = content->findAsset(p);
                std::error_code ec;
                if (found.empty() && std::filesystem::exists(std::filesystem::symlink_status(content->assets() / p, ec))) {
                    // There but refused (a FIFO, a link out of the folder): never opened.
                    world_.log().line("cannot read font " + content->assetProblem(p));
                    fontsByName_[{path, bold}] = nullptr;
                    return nullptr;
                }
                p = found.empty() ? content->assets() / p : found;
            }
        }
        file = p.string();
    }
    Font* raw = nullptr;
    if (auto it = fonts_.find(file); it != fonts_.end()) {
        raw = it->second.get();
    } else {
        FontError error;
        std::unique_ptr<Font> f = Font::load(file, error);
        if (!f)
            world_.log().line("cannot read font " + error.file + ": " + error.reason);
        raw = f.get();
        fonts_[file] = std::move(f); // failures too, so each is logged once
    }
    fontsByName_[{path, bold}] = raw;
    return raw;
}

std::shared_ptr<const Sprite> UiSystem::sprite(const std::string& path) {
    auto it = sprites_.find(path);
    if (it != sprites_.end())
        return it->second;
    std::shared_ptr<Texture> tex = world_.system<RenderSystem>().texture(path);
    if (tex)
        tex->wrapMode = WrapMode::Clamp;
    auto s = Sprite::whole(tex, std::filesystem::path(path).stem().string());
    sprites_[path] = s;
    return s;
}

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Canvas>();
    registry.add<RectTransform>();
    registry.add<Image>();
    registry.add<Text>();
    registry.add<StyledText>();
    registry.add<Button>();
    registry.add<BackKey>();
    registry.add<Slider>();
    registry.add<ScrollView>();
    registry.add<HorizontalLayoutGroup>();
    registry.add<LocalPositionTween>();
}

int UiSystem::addClickListener(std::function<void()> listener) {
    clickListeners_.emplace_back(nextClickListener_, std::move(listener));
    return nextClickListener_++;
}

void UiSystem::removeClickListener(int id) {
    std::erase_if(clickListeners_, [id](const auto& l) { return l.first == id; });
}

void UiSystem::pressBegins(Button& button) {
    if (pressDepth_++ == 0 && !pointerPress_ && pressWatcher_)
        pressWatcher_(button);
}

void UiSystem::notifyClick() {
    // A copy: a listener may remove itself.
    auto listeners = clickListeners_;
    for (auto& [id, fn] : listeners)
        fn();
}

} // namespace eng
