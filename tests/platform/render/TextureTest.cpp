#include <gtest/gtest.h>

#include "platform/render/Texture.h"

namespace eng {
namespace {

TEST(Texture, CoverageRowChangesAreKnownWhileRecentOtherwiseTheWholeUploads) {
    auto tex = Texture::coverage(16, 16);
    EXPECT_EQ(tex->format(), PixelFormat::Coverage8);
    EXPECT_EQ(tex->rowsChangedSince(0), std::nullopt); // never uploaded: all of it
    uint64_t uploaded = tex->version();
    EXPECT_EQ(tex->rowsChangedSince(uploaded), (std::pair<int, int>{0, 0}));
    tex->rowsChanged(4, 6);
    tex->rowsChanged(1, 2);
    tex->rowsChanged(10, 40); // clamped to the height
    EXPECT_EQ(tex->rowsChangedSince(uploaded), (std::pair<int, int>{1, 16}));
    EXPECT_EQ(tex->rowsChangedSince(tex->version() - 2), (std::pair<int, int>{1, 16}));
    EXPECT_EQ(tex->rowsChangedSince(tex->version() - 3), (std::pair<int, int>{1, 16}));
    // More changes than it remembers: a renderer that far behind uploads everything.
    uploaded = tex->version();
    for (int i = 0; i < 9; ++i)
        tex->rowsChanged(i, i + 1);
    EXPECT_EQ(tex->rowsChangedSince(uploaded), std::nullopt);
    EXPECT_EQ(tex->rowsChangedSince(tex->version() - 8), (std::pair<int, int>{1, 9}));
    // A new size, or RGBA pixels, is a whole upload whatever came before.
    uploaded = tex->version();
    tex->resetCoverage(32, 32);
    EXPECT_EQ(tex->rowsChangedSince(uploaded), std::nullopt);
    EXPECT_EQ(tex->width(), 32);
    EXPECT_EQ(tex->coverageAt(31, 31), 0);
    tex->setImage(Bitmap(2, 2));
    EXPECT_EQ(tex->format(), PixelFormat::Rgba8);
    EXPECT_EQ(tex->rowsChangedSince(tex->version()), std::nullopt);
    EXPECT_EQ(tex->width(), 2);
}

TEST(Texture, CoverageRowsAreStoredBottomFirst) {
    auto tex = Texture::coverage(2, 3);
    tex->coverageData()[0] = 200; // bottom-left in GL's order
    EXPECT_EQ(tex->coverageAt(0, 2), 200); // the last row counting from the top
    EXPECT_EQ(tex->coverageAt(0, 0), 0);
    EXPECT_EQ(tex->coverageAt(5, 0), 0); // outside: nothing
}

} // namespace
} // namespace eng
