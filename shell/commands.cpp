#include "dialogs/dialogs.h"
#include "formula/entry.h"
#include "input/keyboard.h"
#include "input/keycodes.h"
#include "input/mouse.h"
#include "recipe/recorder.h"
#include "shell/graphics.h"
#include "shell/shell.h"
#include "view/view.h"

namespace {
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
    case Scan::Esc: return Outcome::Quit;
    case Scan::Enter: return Outcome::ResetAndRedraw;
    case Scan::F1: ShowHelp(); return Outcome::KeepWaiting;
    case Scan::F2: OptionsDialog(); return Outcome::Redraw;
    case Scan::F3: InputFormula(); return Outcome::ResetAndRedraw;
    case Scan::PadStar: Invert(); return Outcome::Redraw;
    case Scan::PadPlus: return Zoomed(SizePlus());
    case Scan::PadMinus: return Zoomed(SizeMinus());
    default: break;
    }
    const bool scroll = ScrollLockOn();
    switch (sc) {
    case Scan::Left: scroll ? ShiftX(-ss) : SwingZAxis(-rs); return Outcome::Redraw;
    case Scan::Right: scroll ? ShiftX(+ss) : SwingZAxis(+rs); return Outcome::Redraw;
    case Scan::Up:
        if (scroll) return Outcome::KeepWaiting;
        TiltZAxis(-rs);
        return Outcome::Redraw;
    case Scan::Down:
        if (scroll) return Outcome::KeepWaiting;
        TiltZAxis(+rs);
        return Outcome::Redraw;
    case Scan::Home:
        if (scroll) return Outcome::KeepWaiting;
        RotateAboutZ(-rs);
        return Outcome::Redraw;
    case Scan::PgDn:
        if (scroll) return Outcome::KeepWaiting;
        RotateAboutZ(+rs);
        return Outcome::Redraw;
    case Scan::End:
        if (!scroll) return Outcome::KeepWaiting;
        ShiftZ(-ss);
        return Outcome::Redraw;
    case Scan::PgUp:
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
        OptionsDialog();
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
    RecordCommandPointer(x, y, buttons);
    if (MenuBarToggles(y)) ToggleMenuBar();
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
