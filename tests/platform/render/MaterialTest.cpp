/*
 * Checks that a material finds its colour and main texture by property name and clones
 * independently, and that a bitmap survives a PNG round trip and is compared pixel by pixel.
 */
#include <gtest/gtest.h>

#include "platform/render/Material.h"

namespace eng {
namespace {

TEST(Material, NamedPropertiesAndCopies) {
    Material m("Ball", Rgba::red());
    EXPECT_TRUE(m.setColor("_BaseColor", Rgba::green()));
    EXPECT_EQ(m.getColor("_Color"), Rgba::green());
    // An unknown name is refused, and reading it gives white instead of an error.
    EXPECT_FALSE(m.setColor("_Glow", Rgba::blue()));
    EXPECT_EQ(m.getColor("_Glow"), Rgba::white());
    auto tex = std::make_shared<const Texture>(Bitmap(2, 2), "t");
    EXPECT_TRUE(m.setTexture("_MainTex", tex));
    EXPECT_FALSE(m.setTexture("_BumpMap", tex));
    auto copy = m.clone();
    copy->color = Rgba::blue();
    EXPECT_EQ(m.color, Rgba::green());
    EXPECT_EQ(copy->mainTexture, tex);
    EXPECT_EQ(copy->name, "Ball (Instance)");
}

TEST(Bitmap, PngRoundTripAndComparison) {
    Bitmap a(4, 3, Rgba::black());
    a.set(1, 2, Rgba(1, 0.5f, 0, 1));
    std::vector<uint8_t> png = a.encodePng();
    ASSERT_GT(png.size(), 8u);
    Bitmap b;
    std::string reason;
    ASSERT_TRUE(Bitmap::decodePng(png, b, reason)) << reason;
    EXPECT_EQ(b.width(), 4);
    EXPECT_EQ(b.height(), 3);
    EXPECT_EQ(Bitmap::meanDifference(a, b), 0.0);
    EXPECT_EQ(b.distinctColours(), 2u);
    b.set(0, 0, Rgba::white());
    // One pixel of 4 * 3 = 12 went from black to white, so the share is 1/12.
    EXPECT_NEAR(Bitmap::differingShare(a, b, 10), 1.0 / 12, 1e-9);
    EXPECT_FALSE(Bitmap::decodePng({1, 2, 3}, b, reason));
    // Bitmaps of different sizes count as wholly different.
    EXPECT_EQ(Bitmap::differingShare(a, Bitmap(2, 2), 0), 1.0);
}

} // namespace
} // namespace eng
