// The program's icon: one-pixel lines stay whole at every size, and a blank page gives black.
#include <gtest/gtest.h>

#include <cstdint>

#include "picture/icon.h"

namespace {
// The icon pixel's colour as RGB.
std::uint32_t At(const Picture& icon, int x, int y) {
    const std::uint8_t* p = &icon.Rgb[(static_cast<std::size_t>(y) * icon.Width + x) * 3];
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

// A page with a one-pixel mesh line across and a one-pixel axis down, crossing.
Page Cross() {
    Page page{};
    for (int x = 100; x < 540; ++x) page[101 * ScreenWidth + x] = 15;
    for (int y = 20; y < 180; ++y) page[static_cast<std::size_t>(y) * ScreenWidth + 320] = 2;
    return page;
}

TEST(IconTest, OnePixelLinesStayWholeAtEverySize) {
    // A page scaled down keeps one row in twelve at 16 px and loses such lines; the icon draws
    // every dot anew with a pen at least a pixel broad.
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        const Picture icon = IconOfPage(Cross(), size);
        ASSERT_EQ(icon.Width, size);
        ASSERT_EQ(icon.Height, size);
        // The lit part is centred: the line across in the middle row, from margin to margin
        // (the page's 440 x 384 lit area is wider than tall).
        const int mid = size / 2;
        int across = 0, down = 0;
        for (int i = 0; i < size; ++i) {
            across += At(icon, i, mid) != 0 || At(icon, i, mid - 1) != 0;
            down += At(icon, mid, i) != 0 || At(icon, mid - 1, i) != 0;
        }
        const int margin = size >= 32 ? size / 16 : 1;
        EXPECT_GE(across, size - 2 * margin - 2) << size;
        EXPECT_GE(down, (size - 2 * margin) * 384 / 440 - 2) << size;
        // The axis is drawn over the mesh line where they cross: green, not white.
        std::uint32_t centre = At(icon, mid, mid) | At(icon, mid - 1, mid - 1);
        EXPECT_GT((centre >> 8) & 255, (centre >> 16) & 255) << size;
        // Outside the margin nothing is lit.
        for (int i = 0; i < size; ++i) EXPECT_EQ(At(icon, i, 0), 0u) << size;
    }
}

TEST(IconTest, ABlankPageGivesABlackIcon) {
    const Picture icon = IconOfPage(Page{}, 16);
    ASSERT_EQ(icon.Rgb.size(), 16u * 16 * 3);
    for (const std::uint8_t v : icon.Rgb) EXPECT_EQ(v, 0);
    EXPECT_TRUE(IconOfPage(Page{}, 0).Rgb.empty());
}
} // namespace
