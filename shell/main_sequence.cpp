// The main sequence: start-up, the formula window, the frame cycle and the orderly shut-down.
#include "dialogs/dialogs.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "formula/history.h"
#include "input/devices.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "recipe/recorder.h"
#include "shell/graphics.h"
#include "shell/host.h"
#include "shell/runtime.h"
#include "shell/shell.h"
#include "texts/texts.h"
#include "view/view.h"

ShellStateRecord ShellState;

void ResetProgramState() {
    ResetHeap(); // before the records that point into it
    ResetGraphicsState();
    ResetInputDevices();
    ResetFormulaState();
    ResetFormulaHistory();
    ResetViewState();
    ShellState = ShellStateRecord{};
    ResetRecorder();
}

std::int16_t OtherPage(std::int16_t page) {
    return page == 0 ? 1 : 0;
}

int CountArguments(std::string_view commandLine) {
    int words = 0;
    bool inWord = false;
    for (const char c : commandLine) {
        const bool word = static_cast<unsigned char>(c) > ' ';
        if (word && !inWord) ++words;
        inWord = word;
    }
    return words;
}

namespace {
// A mouse the program can use answers a reset with two buttons, or a second reset with three;
// any other answer (none, 0FFFFh) means no mouse. A reset only puts the driver back to its
// start, so a three-button mouse is reset twice at no cost.
void FindMouse() {
    ShellState.MousePresent = MouseReset() == 2;
    if (!ShellState.MousePresent) ShellState.MousePresent = MouseReset() == 3;
}

void PrepareMenuBar() {
    GraphBar(0, 0, 640, MenuBarBottom);
    GraphSetColour(0);
    GraphText(0, 1, MenuText);
    GraphSetColour(15);
    ShellState.MenuImage = GetMem(GraphImageSize(0, 0, MenuBarRight, MenuBarBottom));
    GraphGetImage(1, 1, MenuBarRight, MenuBarBottom, ShellState.MenuImage);
    GraphClear();
}

void FrameCycle() {
    for (;;) {
        RecordViewReset();
        ResetView();
        MouseMoveTo(ViewState.CentreX, ViewState.CentreY);
        Outcome outcome;
        do {
            // ShellState.ActivePage is the page on show; the device's active page is the one
            // drawn on. The frame is drawn on the other page, which is then shown, and from
            // then until the next frame the two are the same page.
            MouseHide();
            GraphSetActivePage(OtherPage(ShellState.ActivePage));
            GraphClear();
            DrawAxes();
            DrawSurface();
            ShellState.ActivePage = OtherPage(ShellState.ActivePage);
            GraphSetVisualPage(ShellState.ActivePage);
            MouseShow();
            FlushKeyboard();
            outcome = WaitForCommand();
        } while (outcome == Outcome::Redraw);
        if (outcome == Outcome::Quit) return;
    }
}

void ShutDown() {
    ClearScrollLock();
    if (ShellState.MenuImage) {
        FreeMem(ShellState.MenuImage, GraphImageSize(0, 0, MenuBarRight, MenuBarBottom));
        ShellState.MenuImage = nullptr;
    }
    GraphClose();
}
} // namespace

int RunProgram(std::string_view commandLine) {
    try {
        ResetFormulaState(); // each run starts with no formula in force
        if (CountArguments(commandLine) > 0) {
            PrintBanner();
            return 0;
        }
        FindMouse();
        GraphOpen();
        ClearScrollLock();
        PrepareMenuBar();
        try {
            if (InputFormula()) FrameCycle();
            RecordProgramEnded();
        } catch (const HostQuit&) {
            // The window was closed: the same orderly end as Exit.
        }
        ShutDown();
        return 0;
    } catch (const ProgramHalt& halt) {
        GraphClose();
        return halt.Code;
    }
}
