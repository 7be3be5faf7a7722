// The Help window: the key list in a window over the picture, closed by a key or a click away.
#include <cerrno>
#include <string>

#include "dialogs/dialogs.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "recipe/recorder.h"
#include "shell/graphics.h"
#include "shell/host.h"
#include "shell/runtime.h"
#include "shell/window.h"
#include "texts/cp866.h"
#include "texts/texts.h"

namespace {
constexpr int Left = 170, Top = 50, Right = 470, Bottom = 170;

// Writes one piece of the banner to standard output and tests the state of the output, as
// a run-time error would: 101 when fewer bytes went out than were given and the system names
// no other cause (a full disk), otherwise the system's error number.
void WriteChecked(const std::string& text) {
    const OutputWritten written = HostWriteOutput(text);
    if (written.Bytes == text.size()) return;
    if (written.Error != 0 && written.Error != ENOSPC)
        RunError(written.Error > 0 && written.Error < 256 ? written.Error : 1,
                 "cannot write to standard output");
    RunError(DiskWriteError, "disk write error on standard output");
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
