// Frame time of the GL renderer on a busy scene: 500 lit cubes, each with its own material
// colour, and a full UI (panels, labels, buttons, a slider, a scroll view of cards), at
// 1280x720. Prints the median and 99th percentile of whole frames (world frame, draw, finish).
//
//   render_frame_bench [--frames N] [--window | --headless] [--overlay] [--screenshot FILE] [--width W --height H]
//
// --window opens a real window (run under Xvfb without a display); the default is SDL's
// offscreen driver; --headless uses the null renderer (what gathering the frame and laying out
// the UI cost a headless run). --overlay turns on the F3 debug overlay.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DebugOverlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace eng;

namespace {

// A spinning cube: gives the frame some per-object work as a game would.
class Spin final : public Behaviour {
public:
    ENG_COMPONENT(Spin)
    float speed = 30;
    // The turn is speed times the frame's delta, so the rate holds whatever the frame length: at
    // speed 30 a frame of 1/60 s turns the cube by 0.5 about y.
    void update() override { transform().rotate({0, speed * world().time().deltaTime(), 0}); }
};

// Creates an object under parent and sets its whole layout in one call, returning the rect so that
// callers can hang an Image, Button or Text on its object. Where aMin equals aMax on an axis,
// callers pass a plain size. Where they differ, the size is an amount added to the stretched span,
// which is why it is often zero or negative.
RectTransform& uiRect(World& w, Transform& parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    GameObject& go = w.createObject(name);
    go.transform().setParent(&parent, false);
    auto& rt = go.addComponent<RectTransform>();
    rt.anchorMin = aMin;
    rt.anchorMax = aMax;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

// Stretches a text over the whole parent, 16 narrower and 8 lower than it. The Text is returned so
// that a caller can change it afterwards, as the cards do with both colour and wording.
Text& label(World& w, Transform& parent, const char* s, float size, TextAnchor a) {
    RectTransform& rt = uiRect(w, parent, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -8});
    auto& t = rt.gameObject().addComponent<Text>();
    t.text = s;
    t.fontSize = size;
    t.color = Rgba::white();
    t.alignment = a;
    return t;
}

// Positions, angles, colours and speeds come from constants and loop indices alone, so runs with
// different options start from the same scene. Changing a count or a size here makes new timings
// incomparable with earlier ones.
void buildScene(World& w) {
    GameObject& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 14, -26});
    cam.transform().setEulerAngles({28, 0, 0});
    cam.addComponent<Camera>().backgroundColor = Rgba(0.1f, 0.12f, 0.18f);
    w.createObject("Sun").addComponent<Light>().transform().setEulerAngles({50, -30, 0});

    for (int i = 0; i < 500; ++i) {
        GameObject& c = w.createObject("Cube " + std::to_string(i));
        // Fills a grid of 25 columns and 20 rows: cube 499 lands at x = 24, z = 19. With a step of
        // 1.6 the columns run from -19.2 to 19.2, centred on the camera's x, and the rows from -8
        // to 22.4.
        int x = i % 25, z = i / 25;
        c.transform().setPosition({static_cast<float>(x) * 1.6f - 19.2f, 0, static_cast<float>(z) * 1.6f - 8});
        // The product is taken before the remainder, so start angles stay in 0 to 89: cube 13
        // gives 91 % 90 = 1.
        c.transform().setEulerAngles({0, static_cast<float>(i * 7 % 90), 0});
        auto& r = c.addComponent<MeshRenderer>();
        // Red depends on the column and green on the row, so no two cubes share a colour. Red goes
        // from 0.3 to 0.972 and green from 0.3 to 0.775.
        r.material().color = Rgba(0.3f + 0.7f * static_cast<float>(x) / 25, 0.3f + 0.5f * static_cast<float>(z) / 20, 0.6f);
        // Speeds cycle through 10 to 49, so neighbouring cubes drift out of step.
        c.addComponent<Spin>().speed = static_cast<float>(10 + i % 40);
    }
    auto& line = w.createObject("Track").addComponent<LineRenderer>();
    // The inclusive bound gives 41 points, from x = -20 to x = 20, joined by 40 segments.
    for (int i = 0; i <= 40; ++i)
        line.positions.push_back({static_cast<float>(i) - 20, 1.5f + std::sin(static_cast<float>(i) * 0.4f), -9});
    line.startColor = Rgba(0.3f, 1, 0.5f);
    line.endColor = Rgba(1, 1, 1);
    auto& sparks = w.createObject("Sparks").addComponent<ParticleSystem>();
    sparks.transform().setPosition({0, 3, -5});
    sparks.looping = true;
    sparks.rateOverTime = 120;
    sparks.gravityModifier = 0.5f;
    sparks.startColor = Rgba(1, 0.8f, 0.3f);

    GameObject& canvasGo = w.createObject("Canvas");
    auto& canvas = canvasGo.addComponent<Canvas>();
    // The same as main's default size; the pixel offsets and sizes below are written for this
    // resolution.
    canvas.referenceResolution = {1280, 720};
    canvasGo.addComponent<RectTransform>();
    Transform& root = canvasGo.transform();

    // Anchored to both top corners with a top pivot: the bar spans the full width and hangs 70
    // down from the upper edge.
    RectTransform& top = uiRect(w, root, "Top Bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 70});
    top.gameObject().addComponent<Image>().color = Rgba(0, 0, 0, 0.5f);
    label(w, top.transform(), "Score 12840", 34, TextAnchor::MiddleLeft);
    auto& styled = uiRect(w, top.transform(), "Best", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, 0}).gameObject().addComponent<StyledText>();
    styled.text = "Best <color=#FFD030>20410</color>";
    styled.alignment = TextAnchor::MiddleRight;
    styled.fontSize = 30;

    RectTransform& bar = uiRect(w, top.transform(), "Progress", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {400, 14});
    bar.gameObject().addComponent<Image>().color = Rgba(0.25f, 0.25f, 0.3f);
    auto& slider = bar.gameObject().addComponent<Slider>();
    // The fill covers the bar and has its pivot on the left edge. It is handed to the slider
    // before setValue, so the slider already has a rect to size when the value arrives.
    RectTransform& fill = uiRect(w, bar.transform(), "Fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    fill.gameObject().addComponent<Image>().color = Rgba(1, 0.6f, 0.1f);
    slider.fillRect = &fill;
    slider.setValue(0.4f);

    const char* names[] = {"PLAY", "SHOP", "SETTINGS", "QUIT"};
    for (int i = 0; i < 4; ++i) {
        // Each button is 64 high and sits 80 below the last, at y = 120, 40, -40 and -120, which
        // leaves gaps of 16.
        RectTransform& b = uiRect(w, root, names[i], {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 120 - 80.0f * static_cast<float>(i)}, {220, 64});
        b.gameObject().addComponent<Image>().color = Rgba(0.2f, 0.5f, 1);
        b.gameObject().addComponent<Button>();
        label(w, b.transform(), names[i], 28, TextAnchor::MiddleCenter);
    }

    // Stretched along the bottom edge but 300 narrower than the canvas: 980 wide when the canvas
    // is 1280.
    RectTransform& area = uiRect(w, root, "Scroll Area", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-300, 170});
    area.gameObject().addComponent<Image>().color = Rgba(0, 0, 0, 0.45f);
    auto& scroll = area.gameObject().addComponent<ScrollView>();
    scroll.vertical = false;
    // The holder is 4800 wide, 300 for each of the 16 cards, against a view of about 980, so the
    // scroll view has far more content than it can show at once. Keep the 16 here equal to the
    // loop bound below.
    RectTransform& holder = uiRect(w, area.transform(), "Card Holder", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {300 * 16, 0});
    scroll.content = &holder;
    for (int i = 0; i < 16; ++i) {
        // A card is 280 wide in a slot of 300 and starts 10 in, which leaves 10 free on both
        // sides. The last one ends at 4790, inside the holder.
        RectTransform& card = uiRect(w, holder.transform(), "Card", {0, 0}, {0, 1}, {0, 0.5f}, {300.0f * static_cast<float>(i) + 10, 0}, {280, -20});
        card.gameObject().addComponent<Image>().color = Rgba(0.95f, 0.95f, 1, 0.9f);
        // The text passed here is only a placeholder. It is replaced two lines down, for example
        // by "Cannon 1" over "100 coins".
        Text& t = label(w, card.transform(), "Cannon", 24, TextAnchor::UpperCenter);
        t.color = Rgba(0.1f, 0.1f, 0.2f);
        t.text = "Cannon " + std::to_string(i + 1) + "\n" + std::to_string(100 * (i + 1)) + " coins";
    }
}

} // namespace

// Sets up window, world and scene in that order, runs the warm-up and the measured frames in one
// loop, then prints the figures. Returns 2 for an unknown option, 1 when the window or the
// renderer cannot be made or no frame was measured, and 0 otherwise.
int main(int argc, char** argv) {
    int frames = 300, width = 1280, height = 720;
    bool windowed = false, overlay = false, headless = false;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read a value as
        // an option. With nothing left it yields an empty string, which --frames turns into 0 and
        // then raises to 1.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--frames")
            frames = std::max(1, std::atoi(next()));
        else if (a == "--window")
            windowed = true;
        else if (a == "--headless")
            headless = true;
        else if (a == "--overlay")
            overlay = true;
        else if (a == "--screenshot")
            screenshot = next();
        else if (a == "--width")
            width = std::atoi(next());
        else if (a == "--height")
            height = std::atoi(next());
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }

    // The window (and its GL context) must outlive the World, whose renderer frees GL objects.
    Log windowLog;
    WindowOptions wo;
    wo.title = "render bench";
    wo.width = width;
    wo.height = height;
    wo.offscreen = !windowed;
    wo.vsync = false; // measure the frame, not the display
    std::string error;
    // Locals are destroyed in reverse order, so declaring the window ahead of the world is what
    // keeps it alive longer. It stays null in a headless run, and the later tests of window rely
    // on that.
    std::unique_ptr<Window> window;
    // --headless wins over --window when both are given, since no window is created at all.
    if (!headless) {
        window = Window::create(wo, windowLog, error);
        if (!window) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    // The fixed seed keeps random draws from the world the same from run to run.
    World world(WorldOptions{.seed = 1, .logToStderr = true});
    RenderSystem& rs = world.system<RenderSystem>();
    if (window) {
        auto renderer = GlRenderer::create(error);
        if (!renderer) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        rs.setRenderer(std::move(renderer));
        // The size is read back from the window, since the one it got may differ from the one
        // asked for. Without a window the requested size is used as it stands.
        rs.setScreenSize(window->width(), window->height());
    } else {
        rs.setScreenSize(width, height);
    }
    world.system<UiSystem>();
    auto& dbg = world.system<DebugOverlay>();
    dbg.setVisible(overlay);
    buildScene(world);

    std::vector<double> ms;
    auto last = std::chrono::steady_clock::now();
    // These frames run in full but are not recorded, so first-use costs stay out of the figures.
    // They come on top of --frames: the default makes 330 iterations.
    const int warmup = 30;
    // pumpEvents returning false ends the loop early. The report then covers the frames recorded
    // so far, or main returns 1 if that happened during the warm-up.
    for (int f = 0; f < warmup + frames; ++f) {
        // Events first: the frame then reads this frame's input and screen size.
        if (window && !window->pumpEvents(world))
            break;
        auto now = std::chrono::steady_clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        if (f == warmup + frames - 1 && !screenshot.empty())
            rs.captureScreenshot(screenshot);
        auto t0 = std::chrono::steady_clock::now();
        // The first frame has no earlier one to measure from, so it gets a nominal 1/60 s. Later
        // frames get the real time since the last iteration, swap included, so the animation runs
        // at wall-clock speed.
        world.frame(f == 0 ? 1.0 / 60 : elapsed);
        // finish() is called before t1 is read, so its cost counts as part of the frame; the swap
        // comes after t1 and is left out.
        rs.renderer().finish();
        auto t1 = std::chrono::steady_clock::now();
        if (window)
            window->swap();
        if (f >= warmup)
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    if (ms.empty())
        return 1;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    // Picks the nearest rank without interpolating: with 300 samples the median is sorted[150]
    // (149.5 + 0.5) and p99 is sorted[296] (296.51 cut down). The minimum keeps the index inside
    // the vector.
    auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5))]; };
    double mean = 0;
    for (double v : ms)
        mean += v;
    mean /= static_cast<double>(ms.size());
    // These counters describe the last frame drawn, not an average over the run.
    const RenderStats& st = rs.stats();
    std::printf("frames %zu at %dx%d%s: median %.2f ms, p99 %.2f ms, mean %.2f ms, min %.2f ms\n", ms.size(), rs.screenWidth(),
                rs.screenHeight(), headless ? " (null renderer)" : windowed ? " (window)" : " (offscreen)", pct(0.5), pct(0.99), mean, sorted.front());
    std::printf("last frame: %d draw calls, %d triangles, %d meshes, %d ui rects, %zu objects\n", st.drawCalls, st.triangles,
                st.meshes, st.uiRects, world.objectCount());
    return 0;
}
