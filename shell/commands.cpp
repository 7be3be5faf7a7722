#include "dialogs/dialogs.h"
#include "formula/entry.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "shell/graphics.h"
#include "shell/shell.h"
#include "view/view.h"

namespace {
// BIOS scan codes of the command keys.
enum Scan : std::uint8_t {
    ScanEsc = 0x01,
    ScanEnter = 0x1C,
    ScanF1 = 0x3B,
    ScanF2 = 0x3C,
    ScanF3 = 0x3D,
    ScanPadStar = 0x37,
    ScanPadPlus = 0x4E,
    ScanPadMinus = 0x4A,
    ScanLeft = 0x4B,
    ScanRight = 0x4D,
    ScanUp = 0x48,
    ScanDown = 0x50,
    ScanHome = 0x47,
    ScanPgDn = 0x51,
    ScanEnd = 0x4F,
    ScanPgUp = 0x49,
};

Outcome Zoomed(bool done) {
    return done ? Outcome::Redraw : Outcome::KeepWaiting;
}

void ShowHelp() {
    HelpWindow(ShellState.MousePresent);
    FlushKeyboard();
}

Outcome KeyCommand(std::uint8_t sc) {
    const double rs = Settings.RotationStep, ss = Settings.ShiftStep;
    switch (sc) {
    case ScanEsc: return Outcome::Quit;
    case ScanEnter: return Outcome::ResetAndRedraw;
    case ScanF1: ShowHelp(); return Outcome::KeepWaiting;
    case ScanF2: OptionsDialog(Settings); return Outcome::Redraw;
    case ScanF3: InputFormula(); return Outcome::ResetAndRedraw;
    case ScanPadStar: Invert(); return Outcome::Redraw;
    case ScanPadPlus: return Zoomed(SizePlus());
    case ScanPadMinus: return Zoomed(SizeMinus());
    default: break;
    }
    const bool scroll = ScrollLockOn();
    switch (sc) {
    case ScanLeft: scroll ? ShiftX(-ss) : SwingZAxis(-rs); return Outcome::Redraw;
    case ScanRight: scroll ? ShiftX(+ss) : SwingZAxis(+rs); return Outcome::Redraw;
    case ScanUp:
        if (scroll) return Outcome::KeepWaiting;
        TiltZAxis(-rs);
        return Outcome::Redraw;
    case ScanDown:
        if (scroll) return Outcome::KeepWaiting;
        TiltZAxis(+rs);
        return Outcome::Redraw;
    case ScanHome:
        if (scroll) return Outcome::KeepWaiting;
        RotateAboutZ(-rs);
        return Outcome::Redraw;
    case ScanPgDn:
        if (scroll) return Outcome::KeepWaiting;
        RotateAboutZ(+rs);
        return Outcome::Redraw;
    case ScanEnd:
        if (!scroll) return Outcome::KeepWaiting;
        ShiftZ(-ss);
        return Outcome::Redraw;
    case ScanPgUp:
        if (!scroll) return Outcome::KeepWaiting;
        ShiftZ(+ss);
        return Outcome::Redraw;
    default: return Outcome::KeepWaiting;
    }
}

void ToggleMenuBar() {
    MouseHide();
    GraphPutImage(0, 0, ShellState.MenuImage, PutMode::Xor);
    ShellState.MenuShown = !ShellState.MenuShown;
    MouseShow();
}

// The edge zones, tested in their order; KeepWaiting when none matches.
Outcome ZoneCommand(std::int32_t x, std::int32_t y) {
    const ViewStateRecord& v = ViewState;
    const double rs = Settings.RotationStep, ss = Settings.ShiftStep;
    const std::int32_t cx = v.CentreX, cy = v.CentreY, mx = v.MaxX, my = v.MaxY;
    if (x > mx - 40 && cy - 40 < y && y < cy + 40) {
        ScrollLockOn() ? ShiftX(+ss) : SwingZAxis(+rs);
        return Outcome::Redraw;
    }
    if (x < 40 && cy - 40 < y && y < cy + 40) {
        ScrollLockOn() ? ShiftX(-ss) : SwingZAxis(-rs);
        return Outcome::Redraw;
    }
    if (y > my - 40 && cx - 40 < x && x < cx + 40 && !ScrollLockOn()) {
        TiltZAxis(+rs);
        return Outcome::Redraw;
    }
    if (8 < y && y < 40 && cx - 40 < x && x < cx + 40 && !ScrollLockOn()) {
        TiltZAxis(-rs);
        return Outcome::Redraw;
    }
    if (x > cx + 40 && y > cy + 40 && !ScrollLockOn()) {
        RotateAboutZ(+rs);
        return Outcome::Redraw;
    }
    if (x < 40 && 8 < y && y < 40) {
        if (!ScrollLockOn()) RotateAboutZ(-rs);
        return Outcome::Redraw;
    }
    if (x < 40 && y > my - 40 && ScrollLockOn()) {
        ShiftZ(-ss);
        return Outcome::Redraw;
    }
    if (x > mx - 40 && 8 < y && y < 40 && ScrollLockOn()) {
        ShiftZ(+ss);
        return Outcome::Redraw;
    }
    return Outcome::KeepWaiting;
}

Outcome MenuCommand(std::int32_t x) {
    if (x <= 56) {
        Invert();
        return Outcome::Redraw;
    }
    if (64 <= x && x <= 120) return Zoomed(SizePlus());
    if (128 <= x && x <= 184) return Zoomed(SizeMinus());
    if (192 <= x && x <= 264) return Outcome::ResetAndRedraw;
    if (272 <= x && x <= 328) {
        ScrollLockOn() ? ClearScrollLock() : SetScrollLock();
        return Outcome::KeepWaiting;
    }
    if (336 <= x && x <= 408) {
        OptionsDialog(Settings);
        return Outcome::Redraw;
    }
    if (416 <= x && x <= 464) {
        ShowHelp();
        return Outcome::KeepWaiting;
    }
    if (472 <= x && x <= 528) {
        InputFormula();
        return Outcome::ResetAndRedraw;
    }
    if (536 <= x && x <= 584) return Outcome::Quit;
    return Outcome::KeepWaiting;
}

Outcome MouseCommand() {
    std::uint16_t x, y, buttons;
    MouseGetState(x, y, buttons);
    if (y < 8 && !ShellState.MenuShown)
        ToggleMenuBar();
    else if (y > 8 && ShellState.MenuShown)
        ToggleMenuBar();
    if (buttons != 1) return Outcome::KeepWaiting;
    const Outcome zone = ZoneCommand(x, y);
    if (zone != Outcome::KeepWaiting) return zone;
    return ShellState.MenuShown ? MenuCommand(x) : Outcome::KeepWaiting;
}
} // namespace

Outcome WaitForCommand() {
    for (;;) {
        if (KeyPressed()) {
            const Outcome o = KeyCommand(ReadScanCode());
            if (o != Outcome::KeepWaiting) return o;
        }
        const Outcome o = MouseCommand();
        if (o != Outcome::KeepWaiting) return o;
    }
}
