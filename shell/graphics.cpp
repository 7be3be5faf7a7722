// The graphics device: the four pages, the drawing operations, images and the font's text.
#include "shell/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "shell/host.h"
#include "shell/runtime.h"

// Draws in software into one-byte-a-pixel pages whose values stay within 0 to 15. A drawing call
// first checks that the device is open, clips its coordinates to the screen, writes to the active
// page and then raises that page's change count, by which the host notices new pixels. Plot and
// FillRows clip and mask but leave the count to their callers, so one operation counts once.
// GraphOpen must come before any drawing, and choosing a page moves no pixels.
GraphicsDevice Graphics;

void ResetGraphicsState() {
    Graphics = GraphicsDevice{};
}

const std::array<std::uint32_t, 16> EgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

const std::array<std::array<std::uint8_t, 8>, 256> Font8x8 =
#include "font_cp866.inc"
    ;

namespace {
// Image format: width - 1 and height - 1 as 16-bit words, then the rows, two pixels a byte
// (the left one in the high nibble), each row padded to a whole byte.
constexpr int ImageHeader = 4;

bool OnScreen(long long x, long long y) {
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

// Takes 64-bit coordinates so that callers can add an offset to an int near its limit without
// overflow; pixels outside the screen are dropped one by one.
void Plot(long long x, long long y, std::uint8_t colour) {
    if (OnScreen(x, y)) ActivePageData()[y * ScreenWidth + x] = colour & 15;
}

void FillRows(long long x1, long long y1, long long x2, long long y2, std::uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // With the corners in order, clamping leaves an inverted range only for a rectangle wholly off
    // screen. A row at y = -5 becomes y1 = 0, y2 = -5, and the test below returns before memset
    // can be given a bad length.
    x1 = std::max(x1, 0LL);
    y1 = std::max(y1, 0LL);
    x2 = std::min<long long>(x2, ScreenWidth - 1);
    y2 = std::min<long long>(y2, ScreenHeight - 1);
    if (x1 > x2 || y1 > y2) return;
    Page& page = ActivePageData();
    for (long long y = y1; y <= y2; ++y)
        std::memset(&page[y * ScreenWidth + x1], colour & 15,
                    static_cast<std::size_t>(x2 - x1 + 1));
}
} // namespace

void GraphRequireOpen() {
    if (Graphics.Opened) return;
    if (Graphics.OpenFailure.empty())
        RunError(1, "graphics not initialised: no display could be opened");
    RunError(1, "graphics not initialised: " + Graphics.OpenFailure);
}

void GraphOpen() {
    Graphics.Opened = false;
    ScreenOpening screen = HostOpenScreen();
    // Stored before the result is tested, so that GraphRequireOpen can quote it later; a failed
    // open returns here without an error of its own.
    Graphics.OpenFailure = std::move(screen.Failure);
    if (!screen.Opened) return;
    for (auto& page : Graphics.Pages) page.fill(0);
    for (auto& c : Graphics.Changes) ++c;
    Graphics.Opened = true;
    Graphics.ActivePage = 0;
    Graphics.VisualPage = 0;
    Graphics.Colour = 15;
    Graphics.FillColour = 15;
    HostVisualPageChanged();
}

void GraphClose() {
    // Makes a second call, or a call after a failed open, do nothing: RunProgram also comes here
    // when a run-time error ends the program.
    if (!Graphics.Opened) return;
    Graphics.Opened = false;
    HostCloseScreen();
}

int GraphMaxX() {
    return ScreenWidth - 1;
}
int GraphMaxY() {
    return ScreenHeight - 1;
}

void GraphSetColour(int colour) {
    GraphRequireOpen();
    Graphics.Colour = static_cast<std::uint8_t>(colour & 15);
}

void GraphBar(int x1, int y1, int x2, int y2) {
    GraphRequireOpen();
    FillRows(x1, y1, x2, y2, Graphics.FillColour);
    MarkActivePageChanged();
}

void GraphRectangle(int x1, int y1, int x2, int y2) {
    GraphRequireOpen();
    const std::uint8_t c = Graphics.Colour;
    // Each side is clipped by itself, so a side that lies off screen is left out, not moved to the
    // screen's edge.
    FillRows(x1, y1, x2, y1, c);
    FillRows(x1, y2, x2, y2, c);
    FillRows(x1, y1, x1, y2, c);
    FillRows(x2, y1, x2, y2, c);
    MarkActivePageChanged();
}

void GraphPutPixel(int x, int y, int colour) {
    GraphRequireOpen();
    Plot(x, y, static_cast<std::uint8_t>(colour));
    MarkActivePageChanged();
}

void GraphText(int x, int y, std::string_view text) {
    GraphRequireOpen();
    long long left = x;
    for (const char ch : text) {
        // The cast keeps codes above 127 from becoming negative indexes where char is signed. Only
        // set bits are plotted, so the background shows through the rest of the cell.
        const auto& glyph = Font8x8[static_cast<unsigned char>(ch)];
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80 >> col))
                    Plot(left + col, static_cast<long long>(y) + row, Graphics.Colour);
        left += 8;
    }
    MarkActivePageChanged();
}

std::uint16_t GraphImageSize(int x1, int y1, int x2, int y2) {
    const long long w = std::abs(static_cast<long long>(x2) - x1) + 1;
    const long long h = std::abs(static_cast<long long>(y2) - y1) + 1;
    // Adding 1 before halving rounds an odd width up to a whole byte. The full screen takes 4 +
    // 320 * 200 = 64004 bytes, which still fits the 16-bit result.
    return static_cast<std::uint16_t>(ImageHeader + (w + 1) / 2 * h);
}

void GraphGetImage(int x1, int y1, int x2, int y2, void* buffer) {
    GraphRequireOpen();
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    auto* b = static_cast<std::uint8_t*>(buffer);
    b[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
    b[1] = static_cast<std::uint8_t>((w - 1) >> 8);
    b[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
    b[3] = static_cast<std::uint8_t>((h - 1) >> 8);
    const int rowBytes = (w + 1) / 2;
    std::uint8_t* data = b + ImageHeader;
    // The pixels are OR-ed in below, so the bytes must start at zero; this also leaves the spare
    // low nibble of an odd-width row at 0.
    std::memset(data, 0, static_cast<std::size_t>(rowBytes) * h);
    const Page& page = ActivePageData();
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const long long x = static_cast<long long>(x1) + c, y = static_cast<long long>(y1) + r;
            const std::uint8_t v = OnScreen(x, y) ? page[y * ScreenWidth + x] : 0;
            // Pixels 15, 3, 7 in a row of width 3 become the bytes F3 and 70 in hexadecimal.
            data[r * rowBytes + c / 2] |= (c & 1) ? v : static_cast<std::uint8_t>(v << 4);
        }
}

void GraphPutImage(int x, int y, const void* buffer, PutMode mode) {
    GraphRequireOpen();
    const auto* b = static_cast<const std::uint8_t*>(buffer);
    // The size comes from the buffer alone: bytes 127 and 2 give 127 + 512 + 1 = 640 pixels.
    const int w = (b[0] | (b[1] << 8)) + 1, h = (b[2] | (b[3] << 8)) + 1;
    const int rowBytes = (w + 1) / 2;
    const std::uint8_t* data = b + ImageHeader;
    Page& page = ActivePageData();
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const long long px = static_cast<long long>(x) + c, py = static_cast<long long>(y) + r;
            if (!OnScreen(px, py)) continue;
            const std::uint8_t byte = data[r * rowBytes + c / 2];
            const std::uint8_t v = (c & 1) ? (byte & 15) : (byte >> 4);
            std::uint8_t& dst = page[py * ScreenWidth + px];
            // Xor with the same image twice restores the page: 15 ^ 5 = 10, then 10 ^ 5 = 15.
            dst = mode == PutMode::Xor ? static_cast<std::uint8_t>(dst ^ v) : v;
        }
    MarkActivePageChanged();
}

void GraphClear() {
    GraphRequireOpen();
    ActivePageData().fill(0);
    MarkActivePageChanged();
}

void GraphSetActivePage(int page) {
    GraphRequireOpen();
    // The mask keeps the index inside Pages because PageCount is a power of two: 5 selects page 1.
    Graphics.ActivePage = page & (PageCount - 1);
}

void GraphSetVisualPage(int page) {
    GraphRequireOpen();
    Graphics.VisualPage = page & (PageCount - 1);
    HostVisualPageChanged();
}
