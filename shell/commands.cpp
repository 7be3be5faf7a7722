// The command wait: keys, the menu bar and the mouse zones turned into what the frame cycle does.
#include <array>
#include <limits>
#include <optional>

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
// A size step that reports false asks for no redraw, and the wait goes on.
Outcome Zoomed(bool done) {
    return done ? Outcome::Redraw : Outcome::KeepWaiting;
}

void ShowHelp() {
    HelpWindow(ShellState.MousePresent);
    // Flushed after the window closes, so that keys still in the buffer are not taken as commands.
    FlushKeyboard();
}

// Whether a view key acts in the current mode: the turns about the screen's axes belong to the
// view mode and the shifts along Z to Scroll mode; Left and Right act in both, as a swing of the
// Z axis or a shift along X.
bool ViewKeyActs(std::uint8_t sc, bool scroll) {
    switch (sc) {
    case Scan::Left:
    case Scan::Right: return true;
    case Scan::Up:
    case Scan::Down:
    case Scan::Home:
    case Scan::PgDn: return !scroll;
    case Scan::End:
    case Scan::PgUp: return scroll;
    default: return false;
    }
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
    if (!ViewKeyActs(sc, scroll)) return Outcome::KeepWaiting;
    switch (sc) {
    case Scan::Left: scroll ? ShiftX(-ss) : SwingZAxis(-rs); break;
    case Scan::Right: scroll ? ShiftX(+ss) : SwingZAxis(+rs); break;
    case Scan::Up: TiltZAxis(-rs); break;
    case Scan::Down: TiltZAxis(+rs); break;
    case Scan::Home: RotateAboutZ(-rs); break;
    case Scan::PgDn: RotateAboutZ(+rs); break;
    case Scan::End: ShiftZ(-ss); break;
    case Scan::PgUp: ShiftZ(+ss); break;
    default: break;
    }
    return Outcome::Redraw;
}

void ToggleMenuBar() {
    MouseHide();
    // Xor puts the bar on and, done a second time, takes it off and brings back the pixels
    // beneath. MenuShown must therefore flip with every put, and the pointer stays hidden
    // meanwhile so that its own image is not mixed in.
    GraphPutImage(0, 0, ShellState.MenuImage, PutMode::Xor);
    ShellState.MenuShown = !ShellState.MenuShown;
    MouseShow();
}

// A place on the screen that a click turns into a view key: the keys lie as on the keypad
// (Home top left, Up top centre, PgUp top right, ...). A zone holds the points strictly inside
// its bounds, and claims a click only in the mode in which its key acts, except where
// EveryMode says it claims the click in both.
struct EdgeZone {
    std::uint8_t Key;
    bool EveryMode;
    std::int32_t Left, Right, Top, Bottom; // Left < x < Right, Top < y < Bottom

    bool Holds(std::int32_t x, std::int32_t y) const {
        return Left < x && x < Right && Top < y && y < Bottom;
    }
};

// How far a zone reaches in from an edge of the screen, or out from its centre lines.
inline constexpr std::int32_t ZoneReach = 40;

// The zones of the view in their order: a click falls to the first that claims it.
std::array<EdgeZone, 8> EdgeZones(const ViewStateRecord& v) {
    constexpr std::int32_t d = ZoneReach, low = std::numeric_limits<std::int32_t>::min(),
                           high = std::numeric_limits<std::int32_t>::max(), bar = MenuBarBottom;
    const std::int32_t cx = v.CentreX, cy = v.CentreY, mx = v.MaxX, my = v.MaxY;
    return {{
        {Scan::Right, false, mx - d, high, cy - d, cy + d},
        {Scan::Left, false, low, d, cy - d, cy + d},
        {Scan::Down, false, cx - d, cx + d, my - d, high},
        {Scan::Up, false, cx - d, cx + d, bar, d},
        {Scan::PgDn, false, cx + d, high, cy + d, high}, // the quarter beyond the centre bands
        {Scan::Home, true, low, d, bar, d},              // in Scroll mode a frame with no change
        {Scan::End, false, low, d, my - d, high},
        {Scan::PgUp, false, mx - d, high, bar, d},
    }};
}

// The first zone that claims a click at (x, y) acts as its key does and asks for a frame;
// KeepWaiting when none claims it.
Outcome ZoneCommand(std::int32_t x, std::int32_t y) {
    const bool scroll = ScrollLockOn();
    for (const EdgeZone& zone : EdgeZones(ViewState)) {
        if (!zone.Holds(x, y) || !(zone.EveryMode || ViewKeyActs(zone.Key, scroll))) continue;
        KeyCommand(zone.Key);
        return Outcome::Redraw;
    }
    return Outcome::KeepWaiting;
}

Outcome MenuCommand(std::int32_t x) {
    const std::optional<MenuItem> item = MenuItemAt(x);
    if (!item) return Outcome::KeepWaiting;
    switch (*item) {
    case MenuItem::Invert: Invert(); return Outcome::Redraw;
    case MenuItem::SizePlus: return Zoomed(SizePlus());
    case MenuItem::SizeMinus: return Zoomed(SizeMinus());
    case MenuItem::Refresh: return Outcome::ResetAndRedraw;
    case MenuItem::Scroll:
        ScrollLockOn() ? ClearScrollLock() : SetScrollLock();
        return Outcome::KeepWaiting;
    case MenuItem::Options: OptionsDialog(); return Outcome::Redraw;
    case MenuItem::Help: ShowHelp(); return Outcome::KeepWaiting;
    case MenuItem::Input: InputFormula(); return Outcome::ResetAndRedraw;
    case MenuItem::Exit: return Outcome::Quit;
    }
    return Outcome::KeepWaiting;
}

Outcome MouseCommand() {
    std::uint16_t x, y, buttons;
    MouseGetState(x, y, buttons);
    RecordCommandPointer(x, y, buttons);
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

std::optional<MenuItem> MenuItemAt(std::int32_t x) {
    for (std::size_t i = 0; i < MenuItemColumns.size(); ++i)
        if (MenuItemColumns[i].First <= x && x <= MenuItemColumns[i].Last)
            return static_cast<MenuItem>(i);
    return std::nullopt;
}

Outcome WaitForCommand() {
    for (;;) {
        if (KeyPressed()) {
            // A key that ends in KeepWaiting lets the pointer be read in the same round. The
            // recorder's EmitKey counts on this order when it places the replay's pointer before a
            // key.
            const Outcome o = KeyCommand(ReadScanCode());
            if (o != Outcome::KeepWaiting) return o;
        }
        const Outcome o = MouseCommand();
        if (o != Outcome::KeepWaiting) return o;
    }
}
