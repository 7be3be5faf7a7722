#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "host/letterbox.h"
#include "host/picture.h"
#include "tests/read_png.h"

namespace {
struct Rect {
    int X0, Y0, X1, Y1; // inclusive
};

// The rectangle of picture pixels showing the colour `colour`, or an empty rectangle.
Rect Extent(const Picture& p, std::uint32_t colour, int& count) {
    Rect r{p.Width, p.Height, -1, -1};
    count = 0;
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            const std::uint8_t* c = &p.Rgb[(static_cast<std::size_t>(y) * p.Width + x) * 3];
            if ((std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2]) != colour) continue;
            ++count;
            r = {std::min(r.X0, x), std::min(r.Y0, y), std::max(r.X1, x), std::max(r.Y1, y)};
        }
    return r;
}

// One page pixel at (x, y) covers the picture pixels whose centres fall on it: 1280 x 960
// gives each page column 2 picture columns and each page row 4 or 5 picture rows (4.8 on
// average).
TEST(PictureTest, EachPagePixelCoversThePixelsWhoseCentresFallOnIt) {
    struct Case {
        int Width, Height, X, Y;
        Rect Covered; // X1 < X0: no picture pixel shows it
    } cases[] = {
        {1280, 960, 0, 0, {0, 0, 1, 4}},     // row centres 0.10 ... 0.94
        {1280, 960, 1, 1, {2, 5, 3, 9}},     // 1.15 ... 1.98
        {1280, 960, 5, 2, {10, 10, 11, 13}}, // 2.19 ... 2.81; row 14's centre is 3.02
        {1280, 960, 639, 199, {1278, 955, 1279, 959}},
        {640, 200, 17, 33, {17, 33, 17, 33}},       // 1:1
        {256, 256, 638, 199, {255, 255, 255, 255}}, // a square: 2.5 columns, 0.78 rows each
        {256, 256, 3, 0, {1, 0, 1, 0}},             // column 1's centre is 3.75
        {256, 256, 2, 0, {256, 256, -1, -1}},       // no centre falls on column 2
    };
    for (const Case& c : cases) {
        Page page{};
        page[static_cast<std::size_t>(c.Y) * ScreenWidth + c.X] = 12;
        const Picture p = PictureOfPage(page, c.Width, c.Height);
        ASSERT_EQ(p.Width, c.Width);
        ASSERT_EQ(p.Height, c.Height);
        ASSERT_EQ(p.Rgb.size(), static_cast<std::size_t>(c.Width) * c.Height * 3);
        int count = 0;
        const Rect r = Extent(p, 0xFF5555, count);
        SCOPED_TRACE(testing::Message()
                     << c.Width << "x" << c.Height << " at " << c.X << "," << c.Y);
        EXPECT_EQ(r.X0, c.Covered.X0);
        EXPECT_EQ(r.Y0, c.Covered.Y0);
        EXPECT_EQ(r.X1, c.Covered.X1);
        EXPECT_EQ(r.Y1, c.Covered.Y1);
        const int area = r.X1 < r.X0 ? 0 : (r.X1 - r.X0 + 1) * (r.Y1 - r.Y0 + 1);
        EXPECT_EQ(count, area);
        Extent(p, 0x000000, count);
        EXPECT_EQ(count, c.Width * c.Height - area);
    }
}

// A picture of the 4:3 shape is the window of that size, pixel for pixel: one scaling rule.
TEST(PictureTest, FourByThreePictureIsTheWindowOfItsSize) {
    Page page;
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    for (const int width : {1280, 1000, 1600, 333, 4, 641}) {
        const Picture p = PictureOfPage(page, width);
        std::vector<std::uint32_t> window(static_cast<std::size_t>(p.Width) * p.Height);
        ScalePage(page.data(), EgaPalette.data(), 0, window.data(), p.Width, p.Height, p.Width);
        int wrong = 0;
        for (std::size_t i = 0; i < window.size(); ++i) {
            const std::uint8_t* c = &p.Rgb[i * 3];
            wrong += (std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2]) != window[i];
        }
        EXPECT_EQ(wrong, 0) << width << " x " << p.Height;
    }
}

TEST(PictureTest, DefaultIsFourToThreeAt1280AndColoursAreThePalette) {
    Page page{};
    for (int i = 0; i < 16; ++i) page[i] = static_cast<std::uint8_t>(i);
    const Picture p = PictureOfPage(page);
    EXPECT_EQ(p.Width, 1280);
    EXPECT_EQ(p.Height, 960);
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* c = &p.Rgb[static_cast<std::size_t>(i) * 2 * 3];
        EXPECT_EQ(c[0], EgaPalette[i] >> 16 & 255) << i; // red first
        EXPECT_EQ(c[1], EgaPalette[i] >> 8 & 255) << i;
        EXPECT_EQ(c[2], EgaPalette[i] & 255) << i;
    }
    EXPECT_EQ(PictureOfPage(page, 4).Height, 3);
}

TEST(PictureTest, PngDecodesToTheSamePixels) {
    Page page{};
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 % 16);
    const Picture p = PictureOfPage(page, 333);
    char dir[] = "/tmp/plot3d-picture-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/p.png";
    ASSERT_TRUE(WritePng(path.c_str(), p));

    Picture read;
    std::string error;
    ASSERT_TRUE(ReadPng(path, read, error)) << error;
    EXPECT_EQ(read.Width, 333);
    EXPECT_EQ(read.Height, 249);
    EXPECT_TRUE(read.Rgb == p.Rgb);
    std::remove(path.c_str());

    // A folder that is not there, and a picture whose pixels do not match its size.
    EXPECT_FALSE(WritePng((std::string(dir) + "/none/p.png").c_str(), p));
    Picture torn = p;
    torn.Rgb.pop_back();
    EXPECT_FALSE(WritePng(path.c_str(), torn));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    rmdir(dir);
}
} // namespace
