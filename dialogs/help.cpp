#include <cerrno>
#include <string>
#include <unistd.h>

#include "dialogs/dialogs.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "recipe/recorder.h"
#include "shell/graphics.h"
#include "shell/runtime.h"
#include "shell/window.h"
#include "texts/cp866.h"
#include "texts/texts.h"

namespace {
constexpr int Left = 170, Top = 50, Right = 470, Bottom = 170;

// Writes one piece of the banner to standard output and tests the state of the output, as
// a run-time error would: 101 when fewer bytes went out than were given, otherwise the
// system's error number.
void WriteChecked(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != ENOSPC)
            RunError(errno > 0 && errno < 256 ? errno : 1, "cannot write to standard output");
        if (n <= 0) RunError(DiskWriteError, "disk write error on standard output");
        done += static_cast<std::size_t>(n);
    }
}
} // namespace

void HelpWindow(bool mousePresent) {
    if (mousePresent) MouseHide();
    HeapBlock saved(GraphImageSize(Left, Top, Right, Bottom));
    GraphGetImage(Left, Top, Right, Bottom, saved.Get());
    DrawWindow(Left, Top, Right, Bottom, 300, HelpTitle);
    for (int i = 1; i <= 12; ++i) GraphText(178, 58 + 8 * i, HelpLines[i - 1]);
    if (mousePresent) {
        MouseShow();
        MouseMoveTo(320, 100);
    }
    for (;;) {
        std::uint16_t x = 320, y = 100, buttons = 0;
        if (mousePresent) MouseGetState(x, y, buttons);
        if (KeyPressed()) break;
        RecordHelpPointer(x, y);
        if (x > Right || x < Left || y < Top || y > Bottom) break;
    }
    if (mousePresent) MouseHide();
    GraphPutImage(Left, Top, saved.Get(), PutMode::Copy);
    saved.Free(GraphImageSize(Left, Top, Right, Bottom));
    if (mousePresent) MouseShow();
    GraphSetColour(15);
}

void PrintBanner() {
    // The console reads UTF-8; the texts are kept in code page 866 and converted here.
    std::string first = "\r\n";
    AppendUtf8(first, BannerLines[0]);
    first += "\r\n";
    WriteChecked(first);
    std::string second;
    AppendUtf8(second, BannerLines[1]);
    second += "\r\n";
    WriteChecked(second);
}
