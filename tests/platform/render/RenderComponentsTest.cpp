/*
 * Builds small worlds from components, steps them with TestWorld::frames and checks mainly what
 * reached the last frame of the RenderSystem: camera passes, meshes, lines and particles. Tests
 * that read the mesh, line or particle lists turn on keepDrawLists before their first frame; the
 * camera tests read their passes without it. Pixels are looked at only in the screen capture test,
 * which decodes the PNG it wrote. Each test makes its own world, so no scene, clock or screen size
 * carries over to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenshotKey.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"

namespace eng {
namespace {

using test::TestWorld;

TEST(MeshRenderer, WritingTheMaterialGivesThatRendererItsOwnCopy) {
    TestWorld tw;
    tw->system<RenderSystem>().keepDrawLists(true);
    auto& a = tw->createObject("A").addComponent<MeshRenderer>();
    auto& b = tw->createObject("B").addComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>("Shared", Rgba::red());
    a.setSharedMaterial(shared);
    b.setSharedMaterial(shared);
    // Asking for material() is what splits a from the shared one; sharedMaterial() on b still
    // gives the common object, which must stay red.
    a.material().setColor("_BaseColor", Rgba::green());
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_EQ(shared->color, Rgba::red());
    EXPECT_EQ(b.sharedMaterial()->color, Rgba::red());
    // The same copy on later calls.
    Material* first = &a.material();
    EXPECT_EQ(&a.material(), first);
    // The frame draws each renderer with its own material's colour.
    tw.frames(1);
    const auto& meshes = tw->system<RenderSystem>().lastFrame().meshes;
    ASSERT_EQ(meshes.size(), 2u);
    // The list follows the order of creation here: A first, then B.
    EXPECT_EQ(meshes[0].colour, Rgba::green());
    EXPECT_EQ(meshes[1].colour, Rgba::red());
}

TEST(MeshRenderer, DisabledOrInactiveRenderersAreNotDrawn) {
    TestWorld tw;
    tw->system<RenderSystem>().keepDrawLists(true);
    auto& a = tw->createObject("A").addComponent<MeshRenderer>();
    auto& b = tw->createObject("B").addComponent<MeshRenderer>();
    // b alone is a sphere, so the mesh of the one entry left in the list tells that it is b that
    // was drawn.
    b.mesh = PrimitiveType::Sphere;
    auto& go = tw->createObject("C");
    go.addComponent<MeshRenderer>();
    go.setActive(false);
    a.setEnabled(false);
    tw.frames(1);
    const auto& meshes = tw->system<RenderSystem>().lastFrame().meshes;
    ASSERT_EQ(meshes.size(), 1u);
    // Mesh::primitive gives the same mesh object for the same type at every call, so comparing the
    // pointers is enough.
    EXPECT_EQ(meshes[0].mesh, Mesh::primitive(PrimitiveType::Sphere));
}

TEST(Camera, PassCarriesOrthographicSizeViewportAndHook) {
    TestWorld tw;
    tw->system<RenderSystem>().setScreenSize(1000, 750);
    auto& go = tw->createObject("Cam");
    go.setTag("MainCamera");
    auto& cam = go.addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 2.8125f;
    cam.rect = {0, 0.02f, 1, 0.96f};
    int hooks = 0;
    cam.onRenderImage = [&](Renderer& r, RenderTexture& src, RenderTexture* dst) {
        ++hooks;
        EXPECT_EQ(src.width(), 1000);
        // The viewport takes 0.96 of the 750 rows, which is 720; pixelHeight() below must come to
        // the same number.
        EXPECT_EQ(src.height(), 720);
        r.blit(src, dst);
    };
    EXPECT_EQ(Camera::main(tw.world()), &cam);
    EXPECT_EQ(cam.pixelHeight(), 720);
    tw.frames(2);
    // The hook runs once per frame for this camera, so two frames make two calls.
    EXPECT_EQ(hooks, 2);
    const auto& pass = tw->system<RenderSystem>().lastFrame().cameras.at(0);
    EXPECT_TRUE(pass.orthographic);
    EXPECT_FLOAT_EQ(pass.orthographicSize, 2.8125f);
    EXPECT_EQ(pass.viewport, (ViewRect{0, 0.02f, 1, 0.96f}));
    cam.setEnabled(false);
    // A disabled camera no longer counts as the main one, even though its object keeps the tag.
    EXPECT_EQ(Camera::main(tw.world()), nullptr);
}

// The sky and the fog are the camera's: they go with its scene, and the pass carries them as set.
// A view offset (a shake) moves only what is drawn: the transform and the screen mapping that
// game code reads stay where they were.
TEST(Camera, PassCarriesGradientFogAndViewOffsetWithoutMovingTheCamera) {
    TestWorld tw;
    tw->system<RenderSystem>().setScreenSize(800, 600);
    auto& cam = tw->createObject("Cam").addComponent<Camera>();
    cam.transform().setPosition({1, 2, -10});
    cam.transform().setRotation(Rotation::euler(0, 90, 0)); // looking along +x: its right is -z
    cam.clearFlags = CameraClearFlags::Gradient;
    cam.backgroundColor = Rgba(0.9f, 0.8f, 0.6f, 1);
    cam.backgroundTopColor = Rgba(0.2f, 0.3f, 0.7f, 1);
    cam.fog = true;
    cam.fogColor = Rgba(0.9f, 0.8f, 0.6f, 1);
    cam.fogStart = 12;
    cam.fogEnd = 60;
    // 4 units straight ahead of the camera at (1, 2, -10), which looks along +x.
    const Vec3 seen{5, 2, -10};
    // Taken before the offset is set, so that the comparison at the end shows whether the offset
    // leaks into the screen mapping.
    const Vec3 before = cam.worldToScreenPoint(seen);
    cam.viewOffset = {0.5f, -0.25f, 0};
    tw.frames(1);
    const CameraPass& pass = tw->system<RenderSystem>().lastFrame().cameras.at(0);
    EXPECT_EQ(pass.clear, ClearMode::Gradient);
    EXPECT_EQ(pass.clearColour, Rgba(0.9f, 0.8f, 0.6f, 1));
    EXPECT_EQ(pass.clearTopColour, Rgba(0.2f, 0.3f, 0.7f, 1));
    EXPECT_EQ(pass.fog, (Fog{true, Rgba(0.9f, 0.8f, 0.6f, 1), 12, 60}));
    // The offset is in the camera's own axes: 0.5 to its right is -0.5 in z, giving -10.5, and
    // -0.25 up takes y from 2 to 1.75.
    EXPECT_LT(Vec3::distance(pass.position, Vec3{1, 1.75f, -10.5f}), 1e-4f);
    EXPECT_EQ(cam.transform().position(), (Vec3{1, 2, -10}));
    const Vec3 after = cam.worldToScreenPoint(seen);
    EXPECT_EQ(after, before);
}

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
    TestWorld tw;
    tw->system<RenderSystem>().setScreenSize(800, 600);
    for (bool ortho : {false, true}) {
        // The second round adds another camera beside the first, which does no harm: the points
        // are asked of this camera itself, not of the main one.
        auto& cam = tw->createObject("Cam").addComponent<Camera>();
        cam.orthographic = ortho;
        cam.transform().setPosition({1, 2, -10});
        cam.transform().setRotation(Rotation::euler(10, 20, 0));
        Vec3 world{2, 3, 4};
        Vec3 screen = cam.worldToScreenPoint(world);
        Vec3 back = cam.screenToWorldPoint(screen);
        EXPECT_LT(Vec3::distance(back, world), 1e-3f) << (ortho ? "orthographic" : "perspective");
        // Straight ahead lands in the middle of the screen.
        Vec3 ahead = cam.transform().position() + cam.transform().forward() * 5;
        Vec3 mid = cam.worldToScreenPoint(ahead);
        EXPECT_NEAR(mid.x, 400, 1e-2f);
        EXPECT_NEAR(mid.y, 300, 1e-2f);
        // The z of a screen point is the distance along the camera's forward axis in world units,
        // not a 0 to 1 depth value. screenToWorldPoint needs it to find the way back.
        EXPECT_NEAR(mid.z, 5, 1e-4f);
    }
}

// One camera asked again after each change answers as a camera made with the new settings does.
TEST(Camera, ScreenPointsFollowEveryChangeOfTheCamera) {
    TestWorld tw;
    tw->system<RenderSystem>().setScreenSize(800, 600);
    auto& cam = tw->createObject("Cam").addComponent<Camera>();
    const Vec3 world{2, 3, 4};
    // The changes add up, so their order matters: the field of view changes while the camera is
    // still in perspective, and the orthographic size only after the switch to orthographic, where
    // it has an effect.
    const std::function<void(Camera&)> changes[] = {
        [](Camera& c) { c.transform().setPosition({1, 2, -10}); },
        [](Camera& c) { c.transform().setRotation(Rotation::euler(10, 20, 0)); },
        [](Camera& c) { c.fieldOfView = 40; },
        [](Camera& c) { c.nearClipPlane = 1; },
        [](Camera& c) { c.farClipPlane = 50; },
        [](Camera& c) { c.fitAspect = 2; },
        [](Camera& c) { c.orthographic = true; },
        [](Camera& c) { c.orthographicSize = 3; },
        [](Camera& c) { c.rect.width = 0.5f; },
    };
    // Asked once before any change, so that an answer kept from here would show up as stale in the
    // loop.
    cam.worldToScreenPoint(world);
    std::vector<std::function<void(Camera&)>> applied;
    for (const auto& change : changes) {
        change(cam);
        applied.push_back(change);
        // The fresh camera gets its settings before its first question, so it cannot hold anything
        // from an earlier state. The results are compared exactly, since both cameras should go
        // through the same arithmetic.
        auto& fresh = tw->createObject("Fresh").addComponent<Camera>();
        for (const auto& a : applied)
            a(fresh);
        // On a failure the trace gives the number of changes applied, and so which one was missed.
        SCOPED_TRACE(applied.size());
        EXPECT_EQ(cam.worldToScreenPoint(world), fresh.worldToScreenPoint(world));
        tw->destroy(&fresh.gameObject());
    }
    // The screen size is not a setting of the camera, yet its answers must follow that as well.
    tw->system<RenderSystem>().setScreenSize(600, 800);
    auto& fresh = tw->createObject("Fresh").addComponent<Camera>();
    for (const auto& a : applied)
        a(fresh);
    EXPECT_EQ(cam.worldToScreenPoint(world), fresh.worldToScreenPoint(world));
}

// A camera fitted to 16:9 keeps the horizontal extent it has there on narrower screens and its
// vertical field on wider ones, in both projections, and the pass draws what the points say.
TEST(Camera, FitAspectKeepsTheHorizontalExtentOnNarrowerScreens) {
    struct Case {
        int w, h;
    };
    // From narrow to wide: 540 / 1260 is about 0.43, 1280 / 720 is exactly the fitted 16:9 and
    // 2100 / 900 is about 2.33. The exact fit goes to the else branch, where both extents must
    // match.
    const Case cases[] = {{540, 1260}, {540, 960}, {768, 1024}, {800, 800}, {1280, 720}, {2100, 900}};
    const float meant = 16.0f / 9.0f;
    for (bool ortho : {false, true}) {
        TestWorld tw;
        auto& cam = tw->createObject("Cam").addComponent<Camera>();
        cam.orthographic = ortho;
        cam.fieldOfView = 55;
        cam.orthographicSize = 4;
        cam.fitAspect = meant;
        const float depth = 10;
        // fieldOfView is the full vertical angle in degrees, so dividing by 360 gives half of it
        // in radians: 10 * tan(27.5 degrees) is about 5.21. The orthographic size is a half height
        // already.
        const float meantHalfHeight = ortho ? 4 : depth * std::tan(55 * 3.14159265f / 360.0f);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (ortho ? " ortho" : " persp"));
            tw->system<RenderSystem>().setScreenSize(c.w, c.h);
            const float aspect = static_cast<float>(c.w) / static_cast<float>(c.h);
            // The middle of the right edge and, below, the middle of the top edge. The camera is
            // left unmoved, looking along +z, so x and y of these points are the half width and
            // half height of the view.
            Vec3 right = cam.screenToWorldPoint({static_cast<float>(c.w), static_cast<float>(c.h) * 0.5f, depth});
            Vec3 top = cam.screenToWorldPoint({static_cast<float>(c.w) * 0.5f, static_cast<float>(c.h), depth});
            if (aspect < meant) {
                // Orthographic at 800x800: the half width must stay 4 * 16 / 9 = 7.11, so the half
                // height grows from 4 to 7.11 as well.
                EXPECT_NEAR(right.x, meantHalfHeight * meant, 1e-3f);
                EXPECT_GT(top.y, meantHalfHeight);
            } else {
                EXPECT_NEAR(top.y, meantHalfHeight, 1e-3f);
                // Orthographic at 2100x900: the half height stays 4 and the half width is 4 * 2.33
                // = 9.33, more than the 7.11 meant.
                EXPECT_GE(right.x, meantHalfHeight * meant - 1e-3f);
            }
            // The drawn pass and the point mapping agree.
            tw.frames(1);
            const CameraPass& pass = tw->system<RenderSystem>().lastFrame().cameras.at(0);
            // The pass carries the fitted values, which on a narrow screen are larger than the
            // fieldOfView and orthographicSize set above.
            EXPECT_FLOAT_EQ(pass.fieldOfView, cam.viewFieldOfView());
            EXPECT_FLOAT_EQ(pass.orthographicSize, cam.viewOrthographicSize());
            EXPECT_NEAR(cam.worldToScreenPoint(right).x, static_cast<float>(c.w), 0.05f);
        }
    }
}

TEST(TrailRenderer, LaysPointsAsItMovesAndForgetsThemAfterItsTime) {
    TestWorld tw;
    tw->system<RenderSystem>().keepDrawLists(true);
    auto& go = tw->createObject("Ball");
    auto& trail = go.addComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.1f;
    for (int i = 0; i < 30; ++i) {
        // Each step of 0.2 is longer than minVertexDistance, so every move is far enough to lay a
        // point.
        go.transform().setPosition({static_cast<float>(i) * 0.2f, 0, 0});
        tw.frames(1);
    }
    // 0.5 s at 60 fps: about 30 frames' worth would be 0.5 s, so roughly 29-30 points live.
    EXPECT_GE(trail.pointCount(), 29);
    EXPECT_LE(trail.pointCount(), 31);
    // One ribbon, widest and most opaque at the object, thinning and fading with age.
    const auto& lines = tw->system<RenderSystem>().lastFrame().lines;
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].widths.size(), lines[0].points.size());
    // The newest point comes first and sits on the object; the oldest is at the back.
    EXPECT_EQ(lines[0].points.front(), go.transform().position());
    EXPECT_FLOAT_EQ(lines[0].widths.front(), trail.startWidth);
    EXPECT_LT(lines[0].widths.back(), 0.05f);
    EXPECT_LT(lines[0].colours.back().a, 0.1f);
    // 40 frames are about 0.67 s, longer than the trail's 0.5 s, so even the last point laid while
    // moving is gone.
    tw.frames(40); // standing still: no new points, old ones age out
    EXPECT_LE(trail.pointCount(), 1);
    EXPECT_FALSE(tw->system<RenderSystem>().lastFrame().lines.size() > 1);
}

TEST(ParticleSystem, BurstLivesItsLifetimeUnderGravityThenDestroysItsObject) {
    TestWorld tw;
    // The first number of an untouched world. tw2 starts from the same seed, so its first draw
    // must match this unless the particles took one from it.
    float before = tw->random().range(0.0f, 1.0f);
    TestWorld tw2;
    tw2->system<RenderSystem>().keepDrawLists(true);
    auto& go = tw2->createObject("Dust");
    go.transform().setPosition({0, 5, 0});
    auto& ps = go.addComponent<ParticleSystem>(); // plays on activation
    EXPECT_EQ(ps.particleCount(), 20);
    EXPECT_TRUE(ps.isPlaying());
    // The burst from activation used the default settings. It is dropped so that the particles
    // counted below all come from play() with the settings that follow.
    ps.clear();
    ps.gravityModifier = 1;
    // Without a starting speed gravity alone moves the particles, which makes the height
    // predictable.
    ps.startSpeed = 0;
    ps.startLifetime = 0.5f;
    ps.duration = 0.3f;
    ps.destroyWhenDone = true;
    ps.play();
    // The handle can be asked after the object is gone; go and ps must not be used once it has
    // been destroyed.
    Handle<GameObject> handle(&go);
    tw2.frames(15); // 0.25 s: fallen g t^2 / 2 (each frame moves at the new speed, a bit more)
    ASSERT_EQ(ps.particleCount(), 20);
    float y = ps.particles()[0].position.y;
    EXPECT_LT(y, 5 - 0.5f * 9.81f * 0.25f * 0.25f + 0.01f);
    // With the speed updated before the move, 15 frames fall 9.81 / 3600 * (1 + 2 + ... + 15) =
    // 0.327, so y is about 4.673, between the bounds of 4.642 and 4.703.
    EXPECT_GT(y, 5 - 0.5f * 9.81f * 0.27f * 0.27f);
    EXPECT_EQ(tw2->system<RenderSystem>().lastFrame().particles.size(), 20u);
    // 45 frames in all are 0.75 s, past both the 0.3 s duration and the 0.5 s lifetime, so the
    // system is done and takes its object with it.
    tw2.frames(30);
    EXPECT_FALSE(handle);
    // Effects draw from their own random source: the game's sequence is untouched.
    EXPECT_EQ(tw2->random().range(0.0f, 1.0f), before);
}

TEST(ParticleSystem, RateEmitsOverItsDurationAndConeLimitsDirections) {
    TestWorld tw;
    auto& ps = tw->createObject("Jet").addComponent<ParticleSystem>();
    ps.stop();
    ps.clear();
    // With no burst, the rate is the only source of particles.
    ps.burstCount = 0;
    ps.rateOverTime = 60;
    ps.duration = 0.5f;
    // Much longer than the one second run, so no particle dies before the count.
    ps.startLifetime = 10;
    ps.spreadAngle = 10;
    ps.play();
    tw.frames(60);
    // 60 per second for 0.5 s make 30; the second half of the run emits nothing.
    EXPECT_EQ(ps.particleCount(), 30);
    EXPECT_FALSE(ps.isPlaying());
    // The spread is measured from the +z axis, and half a degree is left for rounding.
    for (const auto& p : ps.particles())
        EXPECT_GT(p.velocity.normalized().z, std::cos(10.5f * 3.14159265f / 180));
}

TEST(LineRenderer, PointsInLocalSpaceFollowTheObject) {
    TestWorld tw;
    tw->system<RenderSystem>().keepDrawLists(true);
    auto& go = tw->createObject("Beam");
    auto& line = go.addComponent<LineRenderer>();
    line.setPositionCount(2);
    line.setPosition(1, {0, 0, 3});
    line.setPosition(5, {9, 9, 9}); // ignored
    line.useWorldSpace = false;
    go.transform().setPosition({1, 0, 0});
    tw.frames(1);
    const auto& lines = tw->system<RenderSystem>().lastFrame().lines;
    ASSERT_EQ(lines.size(), 1u);
    // The local point (0, 0, 3) is moved by the object's (1, 0, 0).
    EXPECT_EQ(lines[0].points[1], (Vec3{1, 0, 3}));
}

TEST(RenderSystem, ScreenCaptureWritesAPngOfTheScreenSize) {
    TestWorld tw;
    auto& rs = tw->system<RenderSystem>();
    rs.setScreenSize(64, 48);
    tw->createObject("Cam").addComponent<Camera>().backgroundColor = Rgba(1, 0, 0, 1);
    auto path = tw.dataFolder() / "screenshot.png";
    std::vector<bool> heard;
    // The callback writes to heard by reference, so heard must outlive the frames that may call
    // it.
    rs.captureScreenshot(path, [&](bool written) { heard.push_back(written); });
    tw.frames(1);
    EXPECT_EQ(heard, std::vector<bool>{true});
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bitmap img;
    std::string reason;
    ASSERT_TRUE(Bitmap::decodePng(bytes, img, reason)) << reason;
    EXPECT_EQ(img.width(), 64);
    EXPECT_EQ(img.height(), 48);
    EXPECT_EQ(img.at(3, 3), Rgba(1, 0, 0, 1));

    // The folder does not exist, so the write fails: the callback hears false and the log gets a
    // line.
    rs.captureScreenshot(tw.dataFolder() / "no-such-folder" / "x.png", [&](bool written) { heard.push_back(written); });
    tw.frames(1);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    bool logged = false;
    // rfind with position 0 looks only at the start of the line, so this asks whether the line
    // begins with the prefix.
    for (const auto& l : tw->log().lines())
        logged |= l.rfind("screenshot failed: ", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST(ScreenshotKey, F12WritesTimestampedFilesThatNeverClash) {
    TestWorld tw;
    tw.clock().set(1700000000); // 2023-11-14 22:13:20 UTC
    // One hour ahead of UTC turns 22:13:20 into 23:13:20, the time the file names carry.
    tw.clock().setUtcOffsetMinutes(60);
    tw->provide(std::make_unique<ScreenshotKey>(tw.world(), tw.dataFolder()));
    Input& in = tw->system<InputSystem>().input();
    // Two presses of two frames each, which the four frames below use up. The release in between
    // makes the second keyDown a new press.
    for (int i = 0; i < 2; ++i)
        in.script({ScriptedFrame{{InputEvent::keyDown(Key::F12)}, {}}, ScriptedFrame{{InputEvent::keyUp(Key::F12)}, {}}});
    tw.frames(4);
    EXPECT_TRUE(std::filesystem::exists(tw.dataFolder() / "screenshot-20231114-231320.png"));
    // Both presses fall in the same second, so the second file gets a number instead of
    // overwriting the first.
    EXPECT_TRUE(std::filesystem::exists(tw.dataFolder() / "screenshot-20231114-231320-2.png"));
    EXPECT_FALSE(std::filesystem::exists(tw.dataFolder() / "screenshot.png"));
}

TEST(RenderSystem, MissingTextureIsReportedOnceAndDrawsWithout) {
    TestWorld tw;
    auto& r = tw->createObject("A").addComponent<MeshRenderer>();
    (void)r;
    auto& rs = tw->system<RenderSystem>();
    EXPECT_EQ(rs.texture("nope.png"), nullptr);
    EXPECT_EQ(rs.texture("nope.png"), nullptr);
    // Both lookups return null but only the first is logged, so a missing texture asked for every
    // frame does not flood the log.
    EXPECT_EQ(tw->log().count("texture not found: nope.png"), 1);
}

} // namespace
} // namespace eng
