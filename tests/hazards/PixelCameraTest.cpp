/*
 * Checks a camera that shows a low-resolution frame enlarged by a whole factor and centred on the
 * screen, and a component that places that camera on a grid of one pixel. The fixture hangs the
 * camera below a rig, because the snapping component sits on the rig and moves the camera under
 * it. A test sets the screen size or the reference values first and then runs a frame, in which
 * the camera's view size and viewport are worked out.
 */
#include <cmath>

#include "HazardsFixture.h"
#include "hazards/PixelCamera.h"
#include "hazards/SnapToPixel.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"

using hazards_test::HazardsTest;

namespace {

struct PixelCameraTest : HazardsTest {
    eng::Camera* camera = nullptr;
    PixelCamera* pixels = nullptr;
    eng::GameObject* rig = nullptr;

    void SetUp() override {
        rig = &world.createObject("Rig");
        auto& c = world.createObject("Camera");
        c.transform().setParent(&rig->transform());
        camera = &c.addComponent<eng::Camera>();
        camera->orthographic = true;
        pixels = &c.addComponent<PixelCamera>();
    }
    void screen(int w, int h) { world.system<eng::RenderSystem>().setScreenSize(w, h); }
};

} // namespace

TEST_F(PixelCameraTest, ScalesTheLowResolutionFrameByTheLargestWholeFactorAndCentresIt) {
    // For 1000 x 750, 750 / 180 allows a factor of 4. The image is then 720 high and leaves 30
    // rows, 15 on each side, which is 0.02 of the height; the frame is 1000 / 4 = 250 wide. At
    // 1001 wide and a factor of 2 the odd column is dropped: 500 x 2 = 1000.
    struct Case {
        int w, h;
        int scale, renderWidth, actualWidth, actualHeight;
        eng::ViewRect viewport;
    } cases[] = {
        {1920, 1080, 6, 320, 1920, 1080, {0, 0, 1, 1}},
        {1000, 750, 4, 250, 1000, 720, {0, 0.02f, 1, 0.96f}},
        {2340, 1080, 6, 390, 2340, 1080, {0, 0, 1, 1}},
        {1001, 361, 2, 500, 1000, 360, {(1 - 1000.0f / 1001) / 2, (1 - 360.0f / 361) / 2, 1000.0f / 1001, 360.0f / 361}},
        // Lower than the frame: shown unscaled, the frame taller than the screen.
        {320, 120, 1, 320, 320, 180, {0, -0.25f, 1, 1.5f}},
    };
    for (const Case& c : cases) {
        screen(c.w, c.h);
        tw.frames(1);
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        // Half the height in world units: 180 / 2 / 32 = 2.8125. It does not depend on the screen.
        EXPECT_FLOAT_EQ(camera->orthographicSize, 2.8125f) << at;
        EXPECT_EQ(pixels->renderHeight, 180) << at;
        EXPECT_EQ(pixels->renderWidth, c.renderWidth) << at;
        EXPECT_EQ(pixels->actualWidth, c.actualWidth) << at;
        EXPECT_EQ(pixels->actualHeight, c.actualHeight) << at;
        EXPECT_EQ(pixels->actualHeight, 180 * c.scale) << at;
        EXPECT_NEAR(camera->rect.x, c.viewport.x, 1e-6f) << at;
        EXPECT_NEAR(camera->rect.y, c.viewport.y, 1e-6f) << at;
        EXPECT_NEAR(camera->rect.width, c.viewport.width, 1e-6f) << at;
        EXPECT_NEAR(camera->rect.height, c.viewport.height, 1e-6f) << at;
    }
}

TEST_F(PixelCameraTest, AnOddHeightLosesItsHalfPixelInTheViewSize) {
    pixels->referenceHeight = 181;
    screen(1920, 1080);
    tw.frames(1);
    // Half of 181 is cut to 90 before it is divided by 32. The factor is 5, since 6 x 181 = 1086
    // is more than 1080.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 90.0f / 32);
    EXPECT_EQ(pixels->actualHeight, 181 * 5);
}

TEST_F(PixelCameraTest, NonPositiveReferenceValuesLeaveTheCameraAlone) {
    screen(1920, 1080);
    for (auto [height, perUnit] : {std::pair{0, 32}, std::pair{180, 0}, std::pair{-4, 32}, std::pair{180, -1}}) {
        pixels->referenceHeight = height;
        pixels->pixelsPerUnit = perUnit;
        // Values that the component would not produce are written anew in each round, so any write
        // by it shows.
        camera->orthographicSize = 5;
        camera->rect = {0.1f, 0.1f, 0.5f, 0.5f};
        tw.frames(1);
        EXPECT_EQ(camera->orthographicSize, 5.0f);
        EXPECT_EQ(camera->rect, (eng::ViewRect{0.1f, 0.1f, 0.5f, 0.5f}));
    }
}

TEST_F(PixelCameraTest, TheImageGoesThroughALowResolutionPointFilteredTarget) {
    screen(1000, 750);
    tw.frames(1);
    // The hook is called directly below, so the test stops here if it is not set.
    ASSERT_TRUE(camera->onRenderImage);
    eng::NullRenderer renderer;
    eng::RenderTexture source(1000, 720);
    camera->onRenderImage(renderer, source, nullptr);
    EXPECT_EQ(renderer.blitCount(), 2); // down to 250 x 180, then up to the screen
    EXPECT_EQ(source.filterMode, eng::FilterMode::Point);
    // The small target between the two copies is borrowed from the renderer and has to be given
    // back within the same call, or every frame would keep one.
    EXPECT_EQ(renderer.temporariesInUse(), 0);
    // Once the component is gone the camera renders plainly.
    world.destroy(pixels);
    tw.frames(1);
    EXPECT_FALSE(camera->onRenderImage);
}

TEST(SnapToPixelGrid, MovesTowardsZeroToAMultipleOfOnePixel) {
    const float d = 1.0f / 32;
    // 1.05 is 33.6 pixels of 1/32 and becomes 33, which is 1.03125. The cut is towards zero on
    // both sides: -0.01 becomes 0, where rounding down would give -0.03125. z is left as it is.
    struct Case {
        float in, out;
    } cases[] = {{1.05f, 1.03125f}, {-1.05f, -1.03125f}, {-0.01f, 0}, {0.03125f, 0.03125f}, {2, 2}};
    for (const Case& c : cases) {
        const eng::Vec3 p = SnapToPixel::snapped({c.in, c.in, 7.3f}, d);
        EXPECT_NEAR(p.x, c.out, 1e-6f) << c.in;
        EXPECT_NEAR(p.y, c.out, 1e-6f) << c.in;
        EXPECT_EQ(p.z, 7.3f);
    }
}

TEST_F(PixelCameraTest, SnapToPixelPlacesTheRigsCameraOnTheGridAfterTheFramesMoves) {
    auto& snap = rig->addComponent<SnapToPixel>();
    // The move comes before the frame, and the camera's world position after it must already be on
    // the grid, so the snap has to act on the rig's new place.
    rig->transform().setPosition({1.05f, -1.05f, -10});
    tw.frames(1);
    EXPECT_FLOAT_EQ(snap.d, 0.03125f);
    const eng::Vec3 p = camera->transform().position();
    EXPECT_NEAR(p.x, 1.03125f, 1e-5f);
    EXPECT_NEAR(p.y, -1.03125f, 1e-5f);
    EXPECT_EQ(p.z, -10.0f);
}

TEST_F(HazardsTest, SnapToPixelWithoutAPixelCameraDoesNothing) {
    auto& rig = world.createObject("Rig");
    auto& cam = world.createObject("Camera");
    cam.transform().setParent(&rig.transform());
    cam.addComponent<eng::Camera>();
    cam.transform().setLocalPosition({0.3f, 0.2f, 0});
    rig.addComponent<SnapToPixel>();
    rig.transform().setPosition({1.05f, 0, 0});
    tw.frames(2);
    // 1.05 + 0.3 is 43.2 pixels of 1/32, so a snap would have pulled the camera to 1.34375.
    EXPECT_NEAR(cam.transform().position().x, 1.35f, 1e-5f);
}
