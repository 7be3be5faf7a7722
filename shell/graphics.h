// The graphics device: four pages of 640 x 200 pixels in 16 colours, drawn in software.
// The host only shows the visual page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 200;
inline constexpr int PageCount = 4;

enum class PutMode { Copy = 0, Xor = 1 };

using Page = std::array<std::uint8_t, ScreenWidth * ScreenHeight>;

// The device as the program loads it: not opened, every page black.
struct GraphicsDevice {
    std::array<Page, PageCount> Pages{};
    // Counts every change of each page; the host redraws the window when the visual one moves.
    std::array<std::uint32_t, PageCount> Changes{};
    bool Opened = false;
    // The page drawn on. Not the shell's ActivePage, which is the page on show between frames.
    int ActivePage = 0;
    int VisualPage = 0; // the page shown
    std::uint8_t Colour = 0;
    std::uint8_t FillColour = 0;
    std::string OpenFailure; // why the host could not open the screen
};

extern GraphicsDevice Graphics;
void ResetGraphicsState(); // back to the device as the program loads it

// The default EGA palette, as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> EgaPalette;

// The 8 x 8 code page 866 font: one byte a row, leftmost pixel in the high bit.
extern const std::array<std::array<std::uint8_t, 8>, 256> Font8x8;
inline constexpr char FullBlock = static_cast<char>(219); // fills its whole cell
inline constexpr char CheckMark = static_cast<char>(251);

// Opens the screen through the host, on page 0 shown and drawn on. A screen that does not open
// is told by the first drawing operation (GraphRequireOpen), as a run-time error.
void GraphOpen();
void GraphClose();
int GraphMaxX();
int GraphMaxY();
void GraphSetColour(int colour);
void GraphBar(int x1, int y1, int x2, int y2);
void GraphRectangle(int x1, int y1, int x2, int y2);
void GraphPutPixel(int x, int y, int colour);
void GraphText(int x, int y, std::string_view text);
std::uint16_t GraphImageSize(int x1, int y1, int x2, int y2);
void GraphGetImage(int x1, int y1, int x2, int y2, void* buffer);
void GraphPutImage(int x, int y, const void* buffer, PutMode mode);
void GraphClear();
void GraphSetActivePage(int page);
void GraphSetVisualPage(int page);

// Stops the program with the device's own error line when it was never opened.
void GraphRequireOpen();

// The page being drawn on, for the drawing loops that put many pixels of their own.
inline Page& ActivePageData() {
    return Graphics.Pages[Graphics.ActivePage];
}
// The page on show.
inline const Page& VisualPageData() {
    return Graphics.Pages[Graphics.VisualPage];
}
inline void MarkActivePageChanged() {
    ++Graphics.Changes[Graphics.ActivePage];
}
