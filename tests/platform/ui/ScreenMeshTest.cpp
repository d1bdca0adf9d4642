/*
 * Checks that a mesh placed inside a canvas goes to the UI's draw list instead of the cameras',
 * and that primitives made in code carry a mesh and a material of their own. The screen-mesh cases
 * share one fixture that builds the hierarchy; each changes it if need be, steps a frame and reads
 * the render system's last frame. The primitive case needs no canvas and runs in a bare test
 * world.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "UiFixture.h"
#include "platform/render/Bitmap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace eng {
namespace {

using test::UiFixture;

// A model inside a button: a sphere under a plain holder under an image, on a canvas of half the
// screen's size (two pixels a unit).
struct ButtonModel : UiFixture {
    RectTransform* button;
    GameObject* sphere;
    ButtonModel() : UiFixture(800, 600, {400, 300}) {
        // The tests read the draw lists of the last frame, and a headless run leaves those empty
        // unless they are asked for.
        tw->system<RenderSystem>().keepDrawLists(true);
        button = &rect("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {60, 60});
        button->gameObject().addComponent<Image>();
        GameObject& holder = tw->createObject("Holder");
        holder.transform().setParent(&button->transform(), false);
        sphere = &Primitives::create(tw.world(), PrimitiveType::Sphere, "Ball Model");
        sphere->transform().setParent(&holder.transform(), false);
        sphere->transform().setLocalScale({40, 40, 40});
        // A second picture, added after the holder, so that the sphere has something to be drawn
        // under as well as over.
        rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, &button->gameObject())
            .gameObject()
            .addComponent<Image>();
    }
    // Steps a frame before reading, so changes made to the hierarchy since the last call are in
    // the lists.
    const RenderFrame& drawn() {
        tw.frames(1);
        return tw->system<RenderSystem>().lastFrame();
    }
};

TEST(ScreenMesh, AMeshInsideACanvasIsDrawnByTheUiAtItsPlaceBetweenThePictures) {
    ButtonModel b;
    const RenderFrame& f = b.drawn();
    EXPECT_TRUE(f.meshes.empty()) << "not by the cameras";
    ASSERT_EQ(f.uiMeshes.size(), 1u);
    ASSERT_EQ(f.ui.size(), 2u);
    const UiMeshDraw& m = f.uiMeshes[0];
    // Counts the UI pictures drawn ahead of the mesh, so 1 puts it between ui[0], the button, and
    // ui[1], the label.
    EXPECT_EQ(m.before, 1u) << "over the button, under the picture that follows it";
    EXPECT_EQ(m.mesh, Mesh::primitive(PrimitiveType::Sphere));
    // The button's centre: (400 + 2·50, 300 + 2·20); 40 units a side, two pixels each.
    EXPECT_EQ(m.model.translationPart(), (Vec3{500, 340, 0}));
    EXPECT_FLOAT_EQ(m.model.m[0], 80);
    EXPECT_FLOAT_EQ(m.model.m[5], 80);
    EXPECT_FLOAT_EQ(m.model.m[10], 80);
    EXPECT_TRUE(b.sphere->getComponent<MeshRenderer>()->screenSpace());
}

TEST(ScreenMesh, TakenOutOfTheCanvasTheCamerasDrawItAgain) {
    ButtonModel b;
    // The first frame puts the sphere in the UI's list, so the second shows that it is handed
    // back, not merely that it was never taken.
    b.drawn();
    b.sphere->transform().setParent(nullptr);
    const RenderFrame& f = b.drawn();
    EXPECT_TRUE(f.uiMeshes.empty());
    ASSERT_EQ(f.meshes.size(), 1u);
    EXPECT_FALSE(b.sphere->getComponent<MeshRenderer>()->screenSpace());
}

TEST(ScreenMesh, InsideAScrollViewItIsClippedToTheView) {
    ButtonModel b;
    RectTransform& view = b.rect("View", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    view.gameObject().addComponent<ScrollView>().content = b.button;
    b.button->transform().setParent(&view.transform(), false);
    const RenderFrame& f = b.drawn();
    ASSERT_EQ(f.uiMeshes.size(), 1u);
    ASSERT_TRUE(f.uiMeshes[0].clip);
    // The clip is in screen pixels: the view's 200 by 100 units cover 400 by 200 of them.
    EXPECT_EQ(*f.uiMeshes[0].clip, view.screenRect());
}

TEST(Primitives, MakeAnObjectWithItsOwnMaterialForATexture) {
    test::TestWorld tw;
    GameObject& a = Primitives::create(tw.world(), PrimitiveType::Sphere, "A");
    GameObject& b = Primitives::create(tw.world(), PrimitiveType::Sphere, "B");
    EXPECT_EQ(a.name(), "A");
    ASSERT_TRUE(a.getComponent<MeshRenderer>());
    EXPECT_EQ(a.getComponent<MeshRenderer>()->drawnMesh(), Mesh::primitive(PrimitiveType::Sphere));
    // Three refusals: a file that is not there, an empty path, and below them an object without a
    // mesh renderer.
    EXPECT_FALSE(Primitives::setMainTexture(a, "no/such/texture.png"));
    EXPECT_FALSE(Primitives::setMainTexture(a, ""));
    GameObject& plain = tw->createObject("Plain");
    EXPECT_FALSE(Primitives::setMainTexture(plain, "textures/ui/white.png"));
    test::TempFolder assets;
    {
        const std::vector<uint8_t> png = Bitmap(4, 4, Rgba{1, 0, 0, 1}).encodePng();
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the texture is loaded.
        std::ofstream(assets.path() / "red.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    tw->system<RenderSystem>().addAssetRoot(assets.path());
    ASSERT_TRUE(Primitives::setMainTexture(a, "red.png"));
    const auto& texture = a.getComponent<MeshRenderer>()->sharedMaterial()->getTexture("_MainTex");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    // B has the same primitive type as A, so a material shared by type would show the red texture
    // here too.
    EXPECT_FALSE(b.getComponent<MeshRenderer>()->sharedMaterial()->getTexture("_MainTex")) << "its own material";
}

} // namespace
} // namespace eng
