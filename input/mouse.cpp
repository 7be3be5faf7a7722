// The mouse services the program calls, over the emulated mouse driver.
#include "input/mouse.h"

#include "input/devices.h"
#include "input/reports.h"
#include "recipe/recorder.h"
#include "shell/host.h"

std::uint16_t MouseReset() {
    const std::uint16_t buttons = HostMouseButtons();
    Mouse.Installed = buttons != 0;
    if (!Mouse.Installed) return 0;
    Mouse.X = 320;
    Mouse.Y = 100;
    Mouse.ButtonWord = 0;
    Mouse.HideLevel = 1;
    return buttons;
}

void MouseShow() {
    if (Mouse.Installed && Mouse.HideLevel > 0) --Mouse.HideLevel;
}

void MouseHide() {
    if (Mouse.Installed) ++Mouse.HideLevel;
}

void MouseMoveTo(int x, int y) {
    RecordPointerMoved(x, y);
    if (!Mouse.Installed) return;
    ReportPointer(x, y);
    HostMovePointer(Mouse.X, Mouse.Y);
}

bool MouseDriverInstalled() {
    return Mouse.Installed;
}

bool MouseCursorShown() {
    return Mouse.Installed && Mouse.HideLevel == 0;
}

void MouseGetState(std::uint16_t& x, std::uint16_t& y, std::uint16_t& buttons) {
    if (!Mouse.Installed) {
        // No driver: a position on no zone and outside the menu bar, no button held.
        x = 320;
        y = 100;
        buttons = 0;
        return;
    }
    HostPoll(PollKind::Mouse);
    x = static_cast<std::uint16_t>(Mouse.X);
    y = static_cast<std::uint16_t>(Mouse.Y);
    buttons = Mouse.ButtonWord;
}
