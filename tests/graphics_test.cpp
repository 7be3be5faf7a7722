// The graphics device: each drawing operation, its clipping, images, the font and the pages.
#include <gtest/gtest.h>

#include <vector>

#include "shell/runtime.h"
#include "tests/harness.h"

namespace {
// Drives the drawing calls directly, without running the program, and judges them by the pixels
// left in the page array. The fixture resets the program and host before it opens the screen, so
// its tests start from a blank page 0 with drawing colour 15, and several draw before setting a
// colour. Counts over the whole page back up the single-pixel checks, so a stray pixel elsewhere
// fails too. The closed-screen test has a fixture of its own, because the display must be made
// unavailable before the device is opened.
class GraphicsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        OpenScreen();
    }
    // Looks the page up at each call, so it follows a change of active page. The result refers to
    // the live page: a test that compares before and after must copy it into a Page first.
    const Page& Active() { return Graphics.Pages[Graphics.ActivePage]; }
};

TEST_F(GraphicsTest, OpensOnPageZeroInWhite) {
    EXPECT_TRUE(Graphics.Opened);
    EXPECT_EQ(Graphics.ActivePage, 0);
    EXPECT_EQ(Graphics.VisualPage, 0);
    EXPECT_EQ(Graphics.Colour, 15);
    EXPECT_EQ(GraphMaxX(), 639);
    EXPECT_EQ(GraphMaxY(), 199);
    EXPECT_EQ(CountColour(Active(), 0), ScreenWidth * ScreenHeight);
}

TEST_F(GraphicsTest, BarIncludesCornersAndIsClippedAtEveryEdge) {
    GraphBar(0, 0, 640, 8); // the menu bar: column 640 lies off the screen
    EXPECT_EQ(CountColour(Active(), 15), 640 * 9);
    EXPECT_EQ(Pixel(Active(), 639, 8), 15);
    EXPECT_EQ(Pixel(Active(), 0, 9), 0);
    GraphClear();
    GraphBar(-5, 190, 3, 250);
    // Columns -5 to 3 clip to 0 to 3, and rows 190 to 250 clip to 190 to 199, which leaves 4 by 10
    // pixels.
    EXPECT_EQ(CountColour(Active(), 15), 4 * 10);
    GraphClear();
    GraphBar(10, 20, 12, 21);
    EXPECT_EQ(CountColour(Active(), 15), 3 * 2);
    EXPECT_EQ(Pixel(Active(), 12, 21), 15);
    GraphClear();
    // Bars wholly off the screen must vanish; clamping their corners to the edge would leave a
    // line or a dot there.
    GraphBar(700, 10, 800, 20);
    GraphBar(-100, -100, -1, -1);
    EXPECT_EQ(CountColour(Active(), 15), 0);
}

TEST_F(GraphicsTest, RectangleIsAOnePixelOutlineInTheDrawingColour) {
    GraphSetColour(4);
    GraphRectangle(173, 53, 467, 77);
    EXPECT_EQ(Pixel(Active(), 173, 53), 4);
    EXPECT_EQ(Pixel(Active(), 467, 77), 4);
    EXPECT_EQ(Pixel(Active(), 300, 53), 4);
    EXPECT_EQ(Pixel(Active(), 173, 60), 4);
    EXPECT_EQ(Pixel(Active(), 174, 54), 0);
    // The outline spans 295 columns and 25 rows; the sides add only 23 rows each, as the corners
    // are already counted in the top and bottom.
    EXPECT_EQ(CountColour(Active(), 4), 2 * 295 + 2 * 23);
}

TEST_F(GraphicsTest, PutPixelTouchesThatPixelOnlyAndNothingOffTheScreen) {
    GraphPutPixel(639, 199, 2);
    GraphPutPixel(0, 0, 7);
    // Without clipping, (640, 0) would land on (0, 1) in the row-by-row page, which the final
    // count would catch. The extreme values test that the bounds check itself does not overflow.
    for (auto [x, y] :
         {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 200}, {-2147483647 - 1, 5}, {5, 2147483647}})
        GraphPutPixel(x, y, 15);
    EXPECT_EQ(Pixel(Active(), 639, 199), 2);
    EXPECT_EQ(Pixel(Active(), 0, 0), 7);
    EXPECT_EQ(CountColour(Active(), 0), ScreenWidth * ScreenHeight - 2);
}

TEST_F(GraphicsTest, TextSetsGlyphPixelsOnlyAndIsClipped) {
    GraphBar(0, 0, 639, 199);
    GraphSetColour(0);
    GraphText(100, 50, "A");
    EXPECT_TRUE(CellShows(Active(), 100, 50, 'A'));
    GraphSetColour(15);
    GraphText(100, 50, std::string(1, FullBlock)); // the full block erases it
    EXPECT_EQ(CountColour(Active(), 0), 0);
    GraphSetColour(0);
    GraphText(636, 196, "AB"); // only the top-left part of A shows
    GraphText(-4, -4, "A");
    // The second character would start at 2147483648, past the largest int, so the advance from
    // cell to cell must not overflow.
    GraphText(2147483640, 10, "AAAA");
    const auto& glyph = Font8x8['A'];
    int black = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) black += (glyph[r] & (0x80 >> c)) && c < 4 && r < 4;
    // The A at (-4, -4) keeps only its bottom-right quarter, rows and columns 4 to 7. The two
    // quarters lie in opposite corners of the screen, so their counts simply add.
    int blackOther = 0;
    for (int r = 4; r < 8; ++r)
        for (int c = 4; c < 8; ++c) blackOther += (glyph[r] & (0x80 >> c)) != 0;
    EXPECT_EQ(CountColour(Active(), 0), black + blackOther);
}

TEST_F(GraphicsTest, FontCellsAreThoseOfTheConsoleFont) {
    for (auto row : Font8x8[219]) EXPECT_EQ(row, 0xFF);
    EXPECT_EQ(Font8x8['A'],
              (std::array<std::uint8_t, 8>{0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}));
    EXPECT_EQ(Font8x8[251],
              (std::array<std::uint8_t, 8>{0x1F, 0x10, 0x10, 0x90, 0x50, 0x30, 0x10, 0x00}));
    // Capital Pe has its bar on top; capital Er (0x90) is the Latin P's shape.
    EXPECT_EQ(Font8x8[0x8F],
              (std::array<std::uint8_t, 8>{0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00}));
    EXPECT_EQ(Font8x8[0x90],
              (std::array<std::uint8_t, 8>{0xFC, 0x66, 0x66, 0x7C, 0x60, 0x60, 0xF0, 0x00}));
    for (int c = 1; c < 256; ++c) {
        if (c == 32 || c == 255) continue;
        int bits = 0;
        for (auto row : Font8x8[c]) bits += row != 0;
        EXPECT_GT(bits, 0) << "character " << c << " has no glyph";
    }
}

TEST_F(GraphicsTest, ImageSizeIsAnUnsigned16BitCount) {
    const auto window = GraphImageSize(170, 50, 470, 170);
    // 301 by 121 pixels at four bits each, the least that sixteen colours need.
    EXPECT_GT(window, 301 * 121 / 2);
    EXPECT_EQ(GraphImageSize(0, 0, 639, 8), GraphImageSize(639, 8, 0, 0));
    EXPECT_GT(GraphImageSize(0, 0, 639, 8), GraphImageSize(1, 1, 639, 8));
    // At four bits a pixel the screen takes 64000 bytes, which is beyond a signed 16-bit value but
    // within an unsigned one.
    EXPECT_GT(GraphImageSize(0, 0, 639, 199), 64000); // the whole screen still fits
}

TEST_F(GraphicsTest, GetAndPutImageCopyAndXor) {
    for (int i = 0; i < 40; ++i) GraphPutPixel(170 + i * 7, 50 + i * 3, i % 16);
    const Page before = Active();
    std::vector<std::uint8_t> saved(GraphImageSize(170, 50, 470, 170));
    GraphGetImage(170, 50, 470, 170, saved.data());
    GraphBar(170, 50, 470, 170);
    GraphPutImage(170, 50, saved.data(), PutMode::Copy);
    EXPECT_TRUE(SamePage(Active(), before));

    std::vector<std::uint8_t> menu(GraphImageSize(0, 0, 639, 8));
    GraphBar(0, 0, 640, 8);
    GraphSetColour(0);
    GraphText(0, 1, "Invert");
    // The image is 639 by 8, one column and one row less than the buffer was sized for. Put back
    // at (0, 0) it covers columns 0 to 638 and rows 0 to 7, so column 639 and row 8 must stay as
    // they were.
    GraphGetImage(1, 1, 639, 8, menu.data());
    GraphClear();
    for (int i = 0; i < 30; ++i) GraphPutPixel(i * 21, i % 10, 5);
    const Page picture = Active();
    GraphPutImage(0, 0, menu.data(), PutMode::Xor);
    EXPECT_FALSE(SamePage(Active(), picture));
    for (int x = 0; x < 640; ++x) EXPECT_EQ(Pixel(Active(), x, 8), Pixel(picture, x, 8));
    for (int y = 0; y < 200; ++y) EXPECT_EQ(Pixel(Active(), 639, y), Pixel(picture, 639, y));
    // The same image combined by exclusive or a second time cancels itself: 5 under white becomes
    // 10, then 5 again.
    GraphPutImage(0, 0, menu.data(), PutMode::Xor);
    EXPECT_TRUE(SamePage(Active(), picture));
}

TEST_F(GraphicsTest, ActiveAndVisualPagesAreIndependent) {
    GraphSetActivePage(1);
    EXPECT_EQ(Graphics.VisualPage, 0);
    GraphBar(0, 0, 10, 10);
    GraphSetVisualPage(1);
    EXPECT_EQ(Graphics.ActivePage, 1);
    GraphSetActivePage(0);
    EXPECT_EQ(Graphics.VisualPage, 1);
    GraphBar(0, 0, 639, 199);
    GraphSetActivePage(1);
    GraphClear(); // clears the page drawn on only
    EXPECT_EQ(CountColour(Graphics.Pages[1], 15), 0);
    EXPECT_EQ(CountColour(Graphics.Pages[0], 15), 640 * 200);
}

class GraphicsClosed : public ProgramTest {};

TEST_F(GraphicsClosed, FirstDrawingOperationEndsTheProgramWithCode1) {
    Scripted.DisplayAvailable = false;
    GraphOpen();
    EXPECT_FALSE(Graphics.Opened);
    testing::internal::CaptureStderr();
    try {
        GraphBar(0, 0, 640, 8);
        ADD_FAILURE() << "drawing went on without a screen";
    } catch (const ProgramHalt& h) { EXPECT_EQ(h.Code, 1); }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("graphics not initialised"), std::string::npos);
    // One line feed means that the message is a single, finished line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}
} // namespace
