#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Image.h"

namespace eng {
namespace {

// The build draws every picture the scenes name; each loads and sizes an image natively.
TEST(GeneratedPictures, CannonsAndIconsLoadAsPictures) {
    test::UiFixture f(800, 600, {800, 600});
    f.tw->system<RenderSystem>().addAssetRoot(BLITZORB_GENERATED_DIR);
    for (int i = 0; i < 64; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "pictures/cannons/cannon_%02d.png", i);
        auto sprite = f.ui().sprite(path);
        ASSERT_TRUE(sprite) << path;
        EXPECT_EQ(sprite->size(), (Vec2{128, 128})) << path;
    }
    RectTransform& rt = f.rect("Coin", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto& img = rt.gameObject().addComponent<Image>();
    img.setSprite(f.ui().sprite("pictures/ui/coin.png"));
    ASSERT_TRUE(img.sprite());
    // Opaque in the middle, clear in the corner.
    const Bitmap& px = img.sprite()->texture->image();
    EXPECT_EQ(px.at(64, 64).a, 1.0f);
    EXPECT_EQ(px.at(1, 1).a, 0.0f);
    f.ui().layout();
    img.setNativeSize();
    f.ui().layout();
    EXPECT_EQ(rt.rectInParent().width, 128);
    EXPECT_FALSE(f.ui().sprite("pictures/none.png"));
}

} // namespace
} // namespace eng
