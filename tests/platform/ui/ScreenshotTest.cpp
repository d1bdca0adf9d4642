/*
 * Draws a small scene of meshes, a line and UI with the GL renderer in an offscreen window,
 * captures it as a PNG and compares that with a stored picture. The window comes first, then the
 * renderer, which is handed to the render system before the scene is built. The capture is
 * requested ahead of the single frame that it records. Environment variables can have the captured
 * picture copied elsewhere or made the new expected one, both before the comparison.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "UiFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/Text.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Half the 960 by 540 canvas used below, so one canvas unit is half a pixel.
constexpr int kW = 480, kH = 270;
const fs::path kExpected = fs::path(BLITZORB_TEST_SOURCE_DIR) / "tests/platform/ui/expected/small-scene.png";

// Squares alternate by the parity of x + y: (0, 0) is blue and (1, 0) yellow. Point filtering
// keeps their edges hard where the sphere magnifies the 8 by 8 picture.
std::shared_ptr<Texture> checker() {
    Bitmap b(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            b.set(x, y, (x + y) % 2 ? Rgba(1, 0.85f, 0.2f) : Rgba(0.15f, 0.3f, 0.9f));
    auto t = std::make_shared<Texture>(b, "checker");
    t->filterMode = FilterMode::Point;
    return t;
}

// A file that cannot be opened reads as no bytes, which leaves the verdict to the decoder. The
// decoder's reason is dropped; callers see only success or failure.
bool readPng(const fs::path& path, Bitmap& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    return Bitmap::decodePng(bytes, out, reason);
}

// The lit cube, the textured sphere, a line and a UI panel with a label, a button and a slider,
// drawn by the GL renderer offscreen and written through the screen capture.
TEST(Screenshot, SmallSceneMatchesTheExpectedImage) {
    test::UiFixture f(kW, kH, {960, 540});
    Log log;
    log.setQuiet(true);
    WindowOptions o;
    o.offscreen = true;
    o.width = kW;
    o.height = kH;
    o.vsync = false;
    std::string error;
    // Kept to the end of the process: see the GL test context on Mesa's driver at unload.
    static Window* window = Window::create(o, log, error).release();
    ASSERT_TRUE(window) << error;
    // Created after the window, because GL calls need the context that comes with it.
    auto gl = GlRenderer::create(error);
    ASSERT_TRUE(gl) << error;
    gl->setScreenSize(kW, kH);
    // Ownership moves to the render system here, so gl is null from now on and its size had to be
    // set before.
    f.tw->system<RenderSystem>().setRenderer(std::move(gl));

    World& w = f.tw.world();
    GameObject& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 1, -6});
    cam.transform().setEulerAngles({8, 0, 0});
    cam.addComponent<Camera>().backgroundColor = Rgba(0.12f, 0.14f, 0.2f);
    w.createObject("Sun").addComponent<Light>().transform().setEulerAngles({50, -30, 0});

    GameObject& cube = w.createObject("Cube");
    cube.transform().setPosition({-1.6f, 0.6f, 0});
    cube.transform().setEulerAngles({20, 35, 0});
    cube.addComponent<MeshRenderer>().material().color = Rgba(0.9f, 0.2f, 0.25f);

    GameObject& ball = w.createObject("Ball");
    ball.transform().setPosition({1.4f, 0.6f, 0});
    ball.transform().setLocalScale({1.6f, 1.6f, 1.6f});
    auto& br = ball.addComponent<MeshRenderer>();
    br.mesh = PrimitiveType::Sphere;
    br.material().mainTexture = checker();

    auto& line = w.createObject("Beam").addComponent<LineRenderer>();
    // The middle point is 0.4 higher than the ends, so the picture includes a bend where two
    // segments join.
    line.positions = {{-2.5f, -0.6f, 0}, {0, -0.2f, 0}, {2.5f, -0.6f, 0}};
    line.startWidth = line.endWidth = 0.08f;
    line.startColor = Rgba(0.3f, 1, 0.4f);
    line.endColor = Rgba(1, 1, 1);

    // Anchored to both bottom corners, so the width is relative: 960 - 20 = 940 units, ten free at
    // each side.
    RectTransform& panel = f.rect("Panel", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 150});
    panel.gameObject().addComponent<Image>().color = Rgba(0, 0, 0, 0.55f);
    RectTransform& title = f.rect("Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-20, 50}, &panel.gameObject());
    auto& text = title.gameObject().addComponent<StyledText>();
    text.text = "Score <color=#FFD030>128</color>";
    text.fontSize = 36;
    text.alignment = TextAnchor::UpperCenter;

    RectTransform& play = f.rect("Play", {0, 0}, {0, 0}, {0, 0}, {20, 14}, {220, 64}, &panel.gameObject());
    play.gameObject().addComponent<Image>().color = Rgba(0.2f, 0.55f, 1);
    play.gameObject().addComponent<Button>();
    // Anchors at opposite corners with no extra size make the label as large as the button, so
    // centred text is centred on the button.
    RectTransform& label = f.rect("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &play.gameObject());
    auto& lt = label.gameObject().addComponent<Text>();
    lt.text = "PLAY";
    lt.fontSize = 30;
    lt.color = Rgba::white();
    lt.alignment = TextAnchor::MiddleCenter;

    RectTransform& bar = f.rect("Progress", {1, 0}, {1, 0}, {1, 0}, {-20, 34}, {560, 24}, &panel.gameObject());
    bar.gameObject().addComponent<Image>().color = Rgba(0.25f, 0.25f, 0.3f);
    auto& slider = bar.gameObject().addComponent<Slider>();
    RectTransform& fill = f.rect("Fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, &bar.gameObject());
    fill.gameObject().addComponent<Image>().color = Rgba(1, 0.6f, 0.1f);
    slider.fillRect = &fill;
    slider.setValue(0.62f);

    fs::path shot = f.tw.dataFolder() / "shot.png";
    // Only a request: the file is there after the next frame has been drawn, so the order of these
    // two lines matters.
    f.tw->system<RenderSystem>().captureScreenshot(shot);
    f.tw.frames(1);

    Bitmap actual;
    ASSERT_TRUE(readPng(shot, actual));
    ASSERT_EQ(actual.width(), kW);
    ASSERT_EQ(actual.height(), kH);
    // Copied out before any comparison, so a run that fails still leaves its picture to look at.
    if (const char* dir = std::getenv("BLITZORB_SCREENSHOT_DIR")) {
        fs::create_directories(dir);
        fs::copy_file(shot, fs::path(dir) / "small-scene.png", fs::copy_options::overwrite_existing);
    }
    // Replaces the stored picture, so the comparison below then reads back the very image just
    // captured.
    if (std::getenv("BLITZORB_UPDATE_EXPECTED")) {
        fs::create_directories(kExpected.parent_path());
        fs::copy_file(shot, kExpected, fs::copy_options::overwrite_existing);
    }
    Bitmap expected;
    ASSERT_TRUE(readPng(kExpected, expected)) << "missing " << kExpected;
    // Software rasterisers differ a little at edges; the picture itself must be the same.
    EXPECT_LT(Bitmap::meanDifference(actual, expected), 1.5);
    // The mean alone would hide a small object gone missing, as its error is spread over the whole
    // picture. Here, of 480 × 270 = 129600 pixels, fewer than 1296 may count as differing.
    EXPECT_LT(Bitmap::differingShare(actual, expected, 48), 0.01);
    // Rules out a blank frame, which would match an equally blank expected picture.
    EXPECT_GT(actual.distinctColours(), 50u);
    EXPECT_EQ(f.tw->system<RenderSystem>().stats().cameras, 1);
}

} // namespace
} // namespace eng
