/*
 * Collects frame times and draws them, with render counts and an object inspector, as rectangles
 * and glyphs appended to the frame's UI list. onInput toggles the overlay and moves the pick,
 * onRender stores the time since its previous call in a ring of 120, and build, reached through
 * the Bridge registered with the render system, reads both. Timing continues while the overlay is
 * hidden, so the graph already has history when it opens. The text also stays in lines_ until the
 * next build.
 */
#include "platform/ui/DebugOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/data/Inspector.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace eng {

// The overlay pointer is not owned, so buildUi may run only while the overlay is alive.
struct DebugOverlay::Bridge final : UiSource {
    DebugOverlay* overlay;
    explicit Bridge(DebugOverlay* o) : overlay(o) {}
    void buildUi(World&, RenderFrame& frame) override { overlay->build(frame); }
};

DebugOverlay::DebugOverlay(World& world) : world_(world), bridge_(std::make_shared<Bridge>(this)) {
    // After the UI, so the overlay draws on top of it.
    world.system<UiSystem>();
    world.system<RenderSystem>().addUiSource(bridge_);
}

DebugOverlay::~DebugOverlay() = default;

float DebugOverlay::framesPerSecond() const {
    if (count_ == 0)
        return 0;
    float sum = 0;
    for (int i = 0; i < count_; ++i)
        sum += times_[static_cast<std::size_t>(i)];
    return sum > 0 ? static_cast<float>(count_) / sum : 0;
}

void DebugOverlay::pick(int step) {
    std::vector<GameObject*> objects = world_.sceneObjects();
    if (objects.empty()) {
        picked_ = nullptr;
        return;
    }
    auto it = std::find(objects.begin(), objects.end(), picked_.get());
    // With the pick not in the list, -1 makes a forward step land on the first object, and 0 makes
    // a backward step land on the last.
    long i = it == objects.end() ? (step > 0 ? -1 : 0) : it - objects.begin();
    long n = static_cast<long>(objects.size());
    // The remainder of a negative number is negative in C++, hence the second one: with n = 5, i =
    // 0 and step = -1, it goes -1, then 4, then 4.
    i = ((i + step) % n + n) % n;
    picked_ = objects[static_cast<std::size_t>(i)];
}

void DebugOverlay::onInput(World& world) {
    Input& in = world.system<InputSystem>().input();
    // Tested before the visibility check, or the key could not bring a hidden overlay back.
    if (in.getKeyDown(Key::F3))
        visible_ = !visible_;
    if (!visible_)
        return;
    if (in.getKeyDown(Key::PageDown))
        pick(1);
    if (in.getKeyDown(Key::PageUp))
        pick(-1);
}

void DebugOverlay::onRender(World&) {
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to subtract, so it only sets the starting point.
    if (haveLast_) {
        times_[static_cast<std::size_t>(next_)] = std::chrono::duration<float>(now - last_).count();
        next_ = (next_ + 1) % static_cast<int>(times_.size());
        count_ = std::min(count_ + 1, static_cast<int>(times_.size()));
    }
    last_ = now;
    haveLast_ = true;
}

void DebugOverlay::build(RenderFrame& frame) {
    // Cleared before the visibility check, so lines() is empty after a hidden build.
    lines_.clear();
    if (!visible_)
        return;
    RenderSystem& rs = world_.system<RenderSystem>();
    Font* font = world_.system<UiSystem>().font("", false);
    float sh = static_cast<float>(rs.screenHeight()), sw = static_cast<float>(rs.screenWidth());
    const float px = 14, pad = 8;
    const Rgba panel(0, 0, 0, 0.65f), textColour(0.9f, 1, 0.9f);

    char buf[160];
    float fps = framesPerSecond();
    // next_ is the slot to be written next, so the newest time lies one before it; adding the size
    // first turns next_ = 0 into slot 119.
    float lastMs = count_ > 0 ? times_[static_cast<std::size_t>((next_ + static_cast<int>(times_.size()) - 1) % static_cast<int>(times_.size()))] * 1000 : 0;
    std::snprintf(buf, sizeof buf, "%.1f fps  %.2f ms", static_cast<double>(fps), static_cast<double>(lastMs));
    lines_.emplace_back(buf);
    const RenderStats& st = rs.stats();
    std::snprintf(buf, sizeof buf, "objects %zu  draw calls %d  triangles %d", world_.objectCount(), st.drawCalls, st.triangles);
    lines_.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "cameras %d  meshes %d  ui rects %d", st.cameras, st.meshes, st.uiRects);
    lines_.emplace_back(buf);

    // Frame-time graph: one bar per frame, 33 ms full height; green within 60 fps, then yellow, red.
    const float graphW = 240, graphH = 60;
    float x0 = pad, y0 = sh - pad - graphH;
    // Screen y grows upwards, so the three text rows sit below the graph. The 3 here must match
    // the number of lines_ made above: 3 rows of 18 pixels and the 8-pixel margin make the panel
    // 60 + 8 + 54 = 122 high.
    frame.ui.push_back({{x0 - 4, y0 - 4 - 3 * (px + 4), graphW + 8, graphH + 8 + 3 * (px + 4)}, {0, 0, 1, 1}, panel, nullptr, std::nullopt});
    float barW = graphW / static_cast<float>(times_.size());
    for (int i = 0; i < count_; ++i) {
        // Walks from the oldest time to the newest: in a full ring with next_ = 5, bar 0 reads
        // slot 5 and bar 119 reads slot 4.
        int idx = (next_ - count_ + i + static_cast<int>(times_.size())) % static_cast<int>(times_.size());
        float ms = times_[static_cast<std::size_t>(idx)] * 1000;
        float h = std::min(1.0f, ms / 33.3f) * graphH;
        // The limits lie just above 16.7 and 33.3 ms, so a frame exactly on time keeps the better
        // colour.
        Rgba c = ms <= 17.0f ? Rgba(0.3f, 0.9f, 0.3f) : ms <= 34.0f ? Rgba(1, 0.85f, 0.2f) : Rgba(1, 0.3f, 0.25f);
        frame.ui.push_back({{x0 + static_cast<float>(i) * barW, y0, std::max(1.0f, barW - 0.5f), std::max(1.0f, h)}, {0, 0, 1, 1}, c, nullptr, std::nullopt});
    }
    // The 60-fps line.
    frame.ui.push_back({{x0, y0 + graphH * 16.7f / 33.3f, graphW, 1}, {0, 0, 1, 1}, Rgba(1, 1, 1, 0.5f), nullptr, std::nullopt});
    // Without a font the panels and bars are still drawn, and lines_ is still filled.
    if (font) {
        TextLayoutOptions o;
        o.pixelSize = px;
        o.wrap = false;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            font->layout({{lines_[i], textColour, false}}, {x0, y0 - 4 - static_cast<float>(i + 1) * (px + 4), 600, px + 4}, o, frame.ui);
    }

    // Inspector: object list, then the picked object's components and fields.
    std::vector<std::string> inspector;
    std::vector<GameObject*> objects = world_.sceneObjects();
    if (!picked_ && !objects.empty())
        picked_ = objects.front();
    inspector.push_back("objects (PageUp/PageDown)");
    auto depth = [](GameObject* g) {
        int d = 0;
        for (Transform* t = g->transform().parent(); t; t = t->parent())
            ++d;
        return d;
    };
    // A window of the list around the picked object keeps long scenes readable.
    auto at = std::find(objects.begin(), objects.end(), picked_.get());
    long centre = at == objects.end() ? 0 : at - objects.begin();
    // Eight rows either side of the pick: at index 20 of 100 the window is 12 to 28. It is not
    // shifted at the end of the list, so index 99 shows only 91 to 99.
    long first = std::max(0L, centre - 8), last = std::min(static_cast<long>(objects.size()), first + 17);
    for (long i = first; i < last; ++i) {
        GameObject* g = objects[static_cast<std::size_t>(i)];
        // Appends: GCC 12 at -O3 warns falsely (-Wrestrict) on chains of string operator+.
        std::string line = g == picked_.get() ? "> " : "  ";
        line.append(static_cast<std::size_t>(depth(g)) * 2, ' ');
        line.append(g->name());
        if (!g->activeInHierarchy())
            line.append(" (inactive)");
        inspector.push_back(line);
    }
    if (GameObject* g = picked_.get()) {
        inspector.push_back("");
        std::string head = g->name();
        head.append("  tag ").append(g->tag());
        inspector.push_back(head);
        for (const auto& c : g->components()) {
            std::string type = "[";
            type.append(c->typeName()).append("]");
            inspector.push_back(type);
            for (const std::string& f : inspectFields(*c)) {
                std::string line = "  ";
                line.append(f);
                inspector.push_back(line);
            }
        }
    }
    const float iw = 360;
    float lineH = px + 3;
    // Grows with the rows, 12 of them giving 12 * 17 + 8 = 212 pixels, until it would pass the
    // screen's margins.
    float ih = std::min(sh - 2 * pad, lineH * static_cast<float>(inspector.size()) + 8);
    float ix = sw - pad - iw, iy = sh - pad - ih;
    frame.ui.push_back({{ix, iy, iw, ih}, {0, 0, 1, 1}, panel, nullptr, std::nullopt});
    if (font) {
        TextLayoutOptions o;
        o.pixelSize = px;
        o.wrap = false;
        ViewRect clip{ix, iy, iw, ih};
        std::size_t firstQuad = frame.ui.size();
        for (std::size_t i = 0; i < inspector.size(); ++i) {
            float y = sh - pad - 4 - static_cast<float>(i + 1) * lineH;
            // Rows run downwards from the top, so once one falls below the panel the rest would
            // too.
            if (y < iy)
                break;
            font->layout({{inspector[i], textColour, false}}, {ix + 6, y, iw - 12, lineH}, o, frame.ui);
        }
        // Wrapping is off and long rows overflow, so every quad added since firstQuad is cut to
        // the panel.
        for (std::size_t i = firstQuad; i < frame.ui.size(); ++i)
            frame.ui[i].clip = clip;
    }
    // Includes the rows that did not fit on the panel.
    lines_.insert(lines_.end(), inspector.begin(), inspector.end());
}

} // namespace eng
