#include "GlTestContext.h"

#include <cmath>

namespace eng {
namespace {

using test::GlTestContext;

class GlRenderer : public GlTestContext {};

CameraPass cameraAt(Vec3 p) {
    CameraPass cam;
    cam.position = p;
    cam.clearColour = Rgba(0, 0, 0.2f, 1);
    return cam;
}

MeshDraw cube(Vec3 p, Rgba c, Vec3 s = Vec3::one(), Rotation r = Rotation::identity()) {
    return {Mesh::primitive(PrimitiveType::Cube), Mat4::trs(p, r, s), c, nullptr, true};
}

int near255(float v) { return static_cast<int>(std::lround(v * 255)); }

TEST_F(GlRenderer, LitCubeInFrontOfThePerspectiveCamera) {
    RenderFrame f;
    f.cameras.push_back(cameraAt({0, 0, -5}));
    f.meshes.push_back(cube({0, 0, 0}, Rgba::red(), Vec3::one(), Rotation::euler(20, 30, 0)));
    f.light.direction = {0, 0, 1}; // straight from behind the camera
    renderer().render(f);
    Bitmap img = renderer().capture();
    ASSERT_EQ(img.width(), 320);
    ASSERT_EQ(img.height(), 180);
    Rgba centre = img.at(160, 90);
    EXPECT_GT(centre.r, 0.6f);
    EXPECT_LT(centre.g, 0.05f);
    EXPECT_EQ(near255(img.at(2, 2).b), near255(0.2f));
    EXPECT_EQ(renderer().stats().cameras, 1);
    EXPECT_EQ(renderer().stats().drawCalls, 1);
}

TEST_F(GlRenderer, FlattenedMeshStillDrawsInItsColour) {
    RenderFrame f;
    f.cameras.push_back(cameraAt({0, 0, -5}));
    // Scale 0 along z: a flat square facing the camera, as a squash animation passes through.
    f.meshes.push_back(cube({0, 0, 0}, Rgba::red(), {2, 2, 0}));
    f.light.direction = {0, 0, 1};
    renderer().render(f);
    Rgba c = renderer().capture().at(160, 90);
    EXPECT_GT(c.r, 0.95f); // fully lit, not left at the ambient share
    EXPECT_LT(c.g, 0.05f);
}

TEST_F(GlRenderer, MirroredMeshKeepsItsNormalsOutwards) {
    RenderFrame f;
    f.cameras.push_back(cameraAt({0, 0, -5}));
    f.meshes.push_back(cube({0, 0, 0}, Rgba::red(), {-1, 1, 1}));
    f.light.direction = {0, 0, 1};
    renderer().render(f);
    EXPECT_GT(renderer().capture().at(160, 90).r, 0.95f);
}

TEST_F(GlRenderer, BackFacesAreCulledSoACubeFromInsideIsInvisible) {
    RenderFrame f;
    f.cameras.push_back(cameraAt({0, 0, 0}));
    f.meshes.push_back(cube({0, 0, 0}, Rgba::red(), {4, 4, 4}));
    renderer().render(f);
    EXPECT_EQ(near255(renderer().capture().at(160, 90).r), 0);
}

TEST_F(GlRenderer, OrthographicSizeIsHalfTheViewHeightAndViewportPlacesIt) {
    RenderFrame f;
    CameraPass cam = cameraAt({0, 0, -10});
    cam.orthographic = true;
    cam.orthographicSize = 2; // view is 4 units tall
    cam.viewport = {0.5f, 0, 0.5f, 1}; // right half of the screen
    f.cameras.push_back(cam);
    f.meshes.push_back({Mesh::primitive(PrimitiveType::Cube), Mat4::trs({0, 0, 0}, {}, {2, 2, 2}), Rgba::green(), nullptr, false});
    renderer().render(f);
    Bitmap img = renderer().capture();
    // The cube covers half the height: rows 45..134 at the viewport's centre column 240.
    EXPECT_GT(img.at(240, 50).g, 0.9f);
    EXPECT_GT(img.at(240, 130).g, 0.9f);
    EXPECT_LT(img.at(240, 40).g, 0.1f);
    EXPECT_LT(img.at(240, 140).g, 0.1f);
    // Left half: no camera there, the screen stays black.
    EXPECT_EQ(near255(img.at(80, 90).b), 0);
    EXPECT_EQ(near255(img.at(170, 90).b), near255(0.2f)); // the cube spans x 195..285
}

TEST_F(GlRenderer, RepeatedMeshesShareOneDrawCall) {
    RenderFrame f;
    f.cameras.push_back(cameraAt({0, 0, -30}));
    for (int i = 0; i < 200; ++i)
        f.meshes.push_back(cube({static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 5, 0},
                                Rgba(static_cast<float>(i) / 200, 0.5f, 0.5f)));
    f.meshes.push_back({Mesh::primitive(PrimitiveType::Sphere), Mat4::trs({0, 0, -5}, {}, Vec3::one()), Rgba::white(), nullptr, true});
    renderer().render(f);
    EXPECT_EQ(renderer().stats().drawCalls, 2);
    EXPECT_EQ(renderer().stats().triangles, 200 * 12 + static_cast<int>(Mesh::primitive(PrimitiveType::Sphere)->triangleCount()));
}

TEST_F(GlRenderer, RenderTargetAndPointFilteredPostRenderCopy) {
    RenderFrame f;
    CameraPass cam = cameraAt({0, 0, -5});
    int hookCalls = 0;
    cam.postRender = [&](Renderer& r, RenderTexture& src, RenderTexture* dst) {
        ++hookCalls;
        EXPECT_EQ(src.width(), 320);
        auto low = r.getTemporary(32, 18);
        low->filterMode = FilterMode::Point;
        src.filterMode = FilterMode::Point;
        r.blit(src, low.get());
        r.blit(*low, dst);
        r.releaseTemporary(low);
    };
    f.cameras.push_back(cam);
    f.meshes.push_back(cube({0, 0, 0}, Rgba::white(), Vec3::one(), Rotation::euler(30, 45, 0)));
    renderer().render(f);
    EXPECT_EQ(hookCalls, 1);
    Bitmap img = renderer().capture();
    // Enlarged 10x with point filtering: every 10x10 block is one colour.
    int mixedBlocks = 0;
    for (int by = 0; by < 18; ++by)
        for (int bx = 0; bx < 32; ++bx) {
            Rgba first = img.at(bx * 10, by * 10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    if (!(img.at(bx * 10 + x, by * 10 + y) == first)) {
                        ++mixedBlocks;
                        y = x = 10;
                    }
        }
    EXPECT_EQ(mixedBlocks, 0);
    EXPECT_GT(img.distinctColours(), 2u);
}

TEST_F(GlRenderer, BilinearCopyBlendsWherePointDoesNot) {
    auto small = std::make_shared<RenderTexture>(2, 1);
    auto big = std::make_shared<RenderTexture>(8, 1);
    RenderFrame f;
    // Left pixel black, right pixel white: an orthographic camera into the 2x1 target.
    CameraPass cam = cameraAt({0, 0, -5});
    cam.orthographic = true;
    cam.orthographicSize = 0.5f;
    cam.target = small;
    cam.clearColour = Rgba::black();
    f.cameras.push_back(cam);
    f.meshes.push_back({Mesh::primitive(PrimitiveType::Quad), Mat4::trs({0.5f, 0, 0}, {}, {1, 1, 1}), Rgba::white(), nullptr, false});
    renderer().render(f);
    Bitmap src = renderer().readPixels(*small);
    ASSERT_EQ(near255(src.at(0, 0).r), 0);
    ASSERT_EQ(near255(src.at(1, 0).r), 255);

    small->filterMode = FilterMode::Point;
    renderer().blit(*small, big.get());
    Bitmap point = renderer().readPixels(*big);
    small->filterMode = FilterMode::Bilinear;
    renderer().blit(*small, big.get());
    Bitmap bilinear = renderer().readPixels(*big);
    EXPECT_EQ(point.distinctColours(), 2u);
    EXPECT_GT(bilinear.distinctColours(), 2u);
    EXPECT_EQ(near255(point.at(3, 0).r), 0);
    EXPECT_GT(near255(bilinear.at(3, 0).r), 0);
}

TEST_F(GlRenderer, UiDrawsOnTopWithTexturesAndClip) {
    RenderFrame f;
    f.cameras.push_back(cameraAt({0, 0, -5}));
    f.meshes.push_back(cube({0, 0, 0}, Rgba::red(), {3, 3, 3}));
    Bitmap checker(2, 2, Rgba::white());
    checker.set(0, 0, Rgba::black());
    checker.set(1, 1, Rgba::black());
    auto tex = std::make_shared<Texture>(checker);
    tex->filterMode = FilterMode::Point;
    f.ui.push_back({{140, 70, 40, 40}, {0, 0, 1, 1}, Rgba::white(), tex, std::nullopt});
    f.ui.push_back({{0, 0, 320, 20}, {0, 0, 1, 1}, Rgba(0, 1, 0, 1), nullptr, ViewRect{0, 0, 100, 20}});
    renderer().render(f);
    Bitmap img = renderer().capture();
    // Texture rows are top first: the top-left texel (black) lands top-left on screen.
    EXPECT_EQ(near255(img.at(145, 180 - 1 - 105).r), 0);
    EXPECT_EQ(near255(img.at(175, 180 - 1 - 105).r), 255);
    EXPECT_EQ(near255(img.at(145, 180 - 1 - 75).g), 255);
    // Clipped bar: only its first 100 pixels show.
    EXPECT_EQ(near255(img.at(50, 175).g), 255);
    EXPECT_EQ(near255(img.at(150, 175).g), 0);
}

TEST_F(GlRenderer, PlainUiRectanglesShareTheCallOfATextureWithAWhiteTexel) {
    Bitmap atlasPixels(4, 4, Rgba(1, 1, 1, 0));
    atlasPixels.set(0, 0, Rgba::white());
    atlasPixels.set(1, 0, Rgba::white());
    atlasPixels.set(0, 1, Rgba::white());
    atlasPixels.set(1, 1, Rgba::white());
    auto atlas = std::make_shared<Texture>(atlasPixels);
    atlas->whiteTexel = Vec2{0.25f, 0.75f};
    auto other = std::make_shared<Texture>(Bitmap(2, 2, Rgba::white()));
    RenderFrame f;
    f.ui.push_back({{0, 0, 50, 50}, {0, 0, 1, 1}, Rgba(1, 0, 0, 1), nullptr, std::nullopt});
    f.ui.push_back({{60, 0, 50, 50}, {0, 0, 1, 1}, Rgba::white(), atlas, std::nullopt});
    f.ui.push_back({{120, 0, 50, 50}, {0, 0, 1, 1}, Rgba(0, 0, 1, 1), nullptr, std::nullopt});
    renderer().render(f);
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    Bitmap img = renderer().capture();
    EXPECT_EQ(near255(img.at(25, 179 - 25).r), 255); // plain red, drawn from the white texel
    EXPECT_EQ(near255(img.at(145, 179 - 25).b), 255);
    f.ui.push_back({{180, 0, 50, 50}, {0, 0, 1, 1}, Rgba::white(), other, std::nullopt});
    f.ui.push_back({{240, 0, 50, 50}, {0, 0, 1, 1}, Rgba::white(), nullptr, std::nullopt});
    renderer().render(f);
    EXPECT_EQ(renderer().stats().drawCalls, 3);
}

TEST_F(GlRenderer, CoverageTexturesDrawTheirColourByCoverageAndUploadChangedRows) {
    // 8 x 8 texels, rows from the bottom: the bottom half covered, then one more row later.
    auto tex = Texture::coverage(8, 8);
    tex->filterMode = FilterMode::Point;
    for (int i = 0; i < 8 * 4; ++i)
        tex->coverageData()[i] = 255;
    tex->rowsChanged(0, 4);
    RenderFrame f;
    f.ui.push_back({{0, 0, 80, 80}, {0, 0, 1, 1}, Rgba(1, 0, 0, 1), tex, std::nullopt});
    renderer().render(f);
    Bitmap img = renderer().capture();
    // Screen rows count from the top in a capture: y 179 is the bottom.
    EXPECT_EQ(near255(img.at(5, 179 - 5).r), 255);   // covered: the rectangle's colour
    EXPECT_EQ(near255(img.at(5, 179 - 5).g), 0);
    EXPECT_EQ(near255(img.at(5, 179 - 75).r), 0);    // not covered: nothing drawn
    for (int i = 8 * 6; i < 8 * 7; ++i)
        tex->coverageData()[i] = 128;
    tex->rowsChanged(6, 7);
    ASSERT_EQ(tex->rowsChangedSince(tex->version() - 1), (std::pair<int, int>{6, 7}));
    renderer().render(f);
    img = renderer().capture();
    EXPECT_NEAR(near255(img.at(5, 179 - 65).r), 128, 2); // half coverage: half the colour over black
    EXPECT_EQ(near255(img.at(5, 179 - 5).r), 255);       // earlier rows kept
    EXPECT_EQ(near255(img.at(5, 179 - 75).r), 0);
    // Made an RGBA texture again, the same texture samples its own channels.
    tex->setImage(Bitmap(2, 2, Rgba(0, 1, 0, 1)));
    renderer().render(f);
    EXPECT_EQ(near255(renderer().capture().at(5, 179 - 75).r), 0);
    EXPECT_EQ(near255(renderer().capture().at(5, 179 - 75).g), 0); // tinted red: green times 0
    f.ui[0].colour = Rgba::white();
    renderer().render(f);
    EXPECT_EQ(near255(renderer().capture().at(5, 179 - 75).g), 255);
}

TEST_F(GlRenderer, MinifiedTexturesSampleTheirSmallerCopies) {
    // A one-texel checker shrunk 64 to 5: from its smaller copies every pixel is the mean grey;
    // from the full image alone they would land near black or white.
    Bitmap checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.set(x, y, (x + y) % 2 ? Rgba::white() : Rgba::black());
    auto tex = std::make_shared<Texture>(checker);
    RenderFrame f;
    f.ui.push_back({{10, 10, 5, 5}, {0, 0, 1, 1}, Rgba::white(), tex, std::nullopt});
    renderer().render(f);
    Bitmap img = renderer().capture();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_NEAR(near255(img.at(10 + x, 179 - 10 - y).r), 128, 20) << x << "," << y;
}

TEST_F(GlRenderer, LinesAndParticlesShow) {
    RenderFrame f;
    f.cameras.push_back(cameraAt({0, 0, -5}));
    f.lines.push_back({{{-2, 0, 0}, {2, 0, 0}}, 0.2f, 0.2f, Rgba::yellow(), Rgba::yellow(), {}, {}});
    f.particles.push_back({{0, 1, 0}, 0.3f, Rgba(0, 1, 1, 1)});
    renderer().render(f);
    Bitmap img = renderer().capture();
    Rgba onLine = img.at(160, 90);
    EXPECT_GT(onLine.r, 0.9f);
    EXPECT_GT(onLine.g, 0.8f);
    // (0, 1, 0) at distance 5 with a 60-degree view is about 0.3 of the half height above centre.
    int y = 90 - static_cast<int>(std::lround(90 * 1 / (5 * std::tan(3.14159265 / 6))));
    EXPECT_GT(img.at(160, y).b, 0.9f);
}

// A sky: the horizon colour up to where the view is level, then a blend to the top colour at the
// viewport's top edge, within the camera's own viewport.
TEST_F(GlRenderer, GradientClearIsASkyFromTheHorizonUp) {
    auto sky = [&](float pitch, bool orthographic) {
        RenderFrame f;
        CameraPass cam = cameraAt({0, 0, -5});
        cam.rotation = Rotation::euler(pitch, 0, 0); // positive: looking down
        cam.orthographic = orthographic;
        cam.clear = ClearMode::Gradient;
        cam.clearColour = Rgba(1, 0.5f, 0, 1);
        cam.clearTopColour = Rgba(0, 0.5f, 1, 1);
        cam.viewport = {0, 0, 1, 0.5f}; // the lower half: rows 90 (top) to 179 (bottom) of the image
        f.cameras.push_back(cam);
        renderer().render(f);
        return renderer().capture(); // top row first
    };
    // Level: the horizon in the middle of the viewport (row 135).
    Bitmap level = sky(0, false);
    EXPECT_GT(level.at(5, 178).r, 0.95f);
    EXPECT_GT(level.at(5, 140).r, 0.95f);
    EXPECT_LT(level.at(5, 140).b, 0.05f);
    EXPECT_NEAR(level.at(5, 112).b, 0.5f, 0.06f); // half way from the horizon to the top
    EXPECT_GT(level.at(5, 91).b, 0.95f);
    EXPECT_LT(level.at(5, 40).b + level.at(5, 40).r, 0.05f); // above the viewport: untouched
    // Looking down by half the field (30 of 60 degrees): the horizon at the top edge. Looking
    // up by 45: below the view, so the bottom edge is already a quarter blended.
    Bitmap down = sky(30, false), up = sky(-45, false);
    EXPECT_GT(down.at(5, 95).r, 0.9f);
    EXPECT_LT(down.at(5, 95).b, 0.1f);
    EXPECT_NEAR(up.at(5, 178).b, 0.27f, 0.06f);
    EXPECT_GT(up.at(5, 91).b, 0.95f);
    // Orthographic: from the bottom edge.
    Bitmap ortho = sky(0, true);
    EXPECT_GT(ortho.at(5, 178).r, 0.95f);
    EXPECT_NEAR(ortho.at(5, 135).b, 0.5f, 0.06f);
}

TEST_F(GlRenderer, GradientClearLeavesTheSceneOnTop) {
    RenderFrame f;
    CameraPass cam = cameraAt({0, 0, -5});
    cam.clear = ClearMode::Gradient;
    cam.clearColour = Rgba(1, 0.5f, 0, 1);
    cam.clearTopColour = Rgba(0, 0.5f, 1, 1);
    f.cameras.push_back(cam);
    f.meshes.push_back(cube({0, 0, 0}, Rgba::green(), {0.5f, 0.5f, 0.5f}));
    renderer().render(f);
    Rgba c = renderer().capture().at(160, 90);
    EXPECT_GT(c.g, 0.5f);
    EXPECT_LT(c.b, 0.2f);
}

TEST_F(GlRenderer, FogBlendsMeshesIntoItsColourWithDistance) {
    const Rgba fogColour(0.8f, 0.7f, 0.9f, 1);
    auto centreAt = [&](float z, bool fogOn) {
        RenderFrame f;
        CameraPass cam = cameraAt({0, 0, 0});
        cam.fog = {fogOn, fogColour, 10, 30};
        f.cameras.push_back(cam);
        // Unlit red: only the fog changes its colour. Its front face is half a unit nearer.
        f.meshes.push_back({Mesh::primitive(PrimitiveType::Cube), Mat4::trs({0, 0, z}, {}, Vec3::one()), Rgba::red(),
                            nullptr, false});
        renderer().render(f);
        return renderer().capture().at(160, 90);
    };
    Rgba near = centreAt(8, true), mid = centreAt(20.5f, true), far = centreAt(45, true), off = centreAt(45, false);
    EXPECT_GT(near.r, 0.98f); // nearer than the start: its own colour
    EXPECT_LT(near.b, 0.02f);
    // Half way from start to end: half blended.
    EXPECT_NEAR(mid.b, 0.5f * 0.9f, 0.06f);
    EXPECT_NEAR(far.r, fogColour.r, 0.02f); // past the end: all fog
    EXPECT_NEAR(far.b, fogColour.b, 0.02f);
    EXPECT_GT(off.r, 0.98f);
    EXPECT_LT(off.b, 0.02f);
}

// The first frame draws sprites with the mesh program, later ones with their own: a sky, a line,
// see-through textured and plain UI over a lit cube come out the same either way.
TEST_F(GlRenderer, SpritesLookTheSameInTheFirstFrameAsWithTheirOwnProgramLater) {
    std::string error;
    std::unique_ptr<eng::GlRenderer> fresh = eng::GlRenderer::create(error);
    ASSERT_TRUE(fresh) << error;
    fresh->setScreenSize(320, 180);
    RenderFrame f;
    CameraPass cam = cameraAt({0, 1, -5});
    cam.clear = ClearMode::Gradient;
    cam.clearColour = Rgba(1, 0.5f, 0, 1);
    cam.clearTopColour = Rgba(0, 0.5f, 1, 1);
    f.cameras.push_back(cam);
    f.meshes.push_back(cube({0, 0, 0}, Rgba::green(), Vec3::one(), Rotation::euler(10, 25, 0)));
    f.lines.push_back({{{-2, -1, 0}, {2, 1, 0}}, 0.1f, 0.3f, Rgba::red(), Rgba::white(), {}, {}});
    Bitmap checker(4, 4, Rgba(1, 1, 1, 0.5f));
    checker.set(1, 2, Rgba(0, 0, 0, 1));
    f.ui.push_back({{20, 20, 90, 60}, {0, 0, 1, 1}, Rgba(1, 1, 1, 0.8f), std::make_shared<Texture>(checker), std::nullopt});
    f.ui.push_back({{150, 100, 120, 40}, {0, 0, 1, 1}, Rgba(0.2f, 0.3f, 0.9f, 0.6f), nullptr, std::nullopt});
    EXPECT_FALSE(fresh->spritesHaveTheirOwnProgram());
    fresh->render(f);
    const Bitmap first = fresh->capture();
    fresh->render(f);
    EXPECT_TRUE(fresh->spritesHaveTheirOwnProgram());
    const Bitmap later = fresh->capture();
    ASSERT_EQ(first.pixels().size(), later.pixels().size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.pixels().size(); ++i)
        differing += first.pixels()[i] != later.pixels()[i];
    EXPECT_EQ(differing, 0u);
}

} // namespace
} // namespace eng
