#include "host/scripted/scripted.h"

#include "host/scripted/run_guard.h"
#include "input/mouse.h"
#include "keys/keymap.h"
#include "shell/host.h"
#include "shell/shell.h"

ScriptedHostState Scripted;

namespace {
void ApplyStep(const ScriptStep& s) {
    switch (s.What) {
    case ScriptStep::Kind::Key: BiosStoreKey(s.Key); break;
    case ScriptStep::Kind::Mouse:
        if (MouseDriverInstalled()) {
            // The program reads the position as the driver's 16-bit words, in which -5 is
            // 65531, beyond the right edge. Past an edge every position acts as the edge does,
            // so the word, clamped to the screen, acts as the step's numbers always have.
            ReportPointer(static_cast<std::uint16_t>(s.X), static_cast<std::uint16_t>(s.Y));
            ReportButtons(s.Buttons);
        }
        break;
    case ScriptStep::Kind::ScrollLock: BiosToggleScrollLock(); break;
    }
}
} // namespace

void HostPoll(PollKind kind) {
    CheckRunGuard(false);
    if (Scripted.Watch) Scripted.Watch(kind);
    if (kind == PollKind::Flush) {
        Scripted.Clicks = 0;
        return;
    }
    if (kind == PollKind::Mouse) {
        if (Scripted.Clicks > 0) {
            --Scripted.Clicks;
            ReportButtons(1);
            Scripted.ClickReported = true;
        } else if (Scripted.ClickReported) {
            ReportButtons(0);
            Scripted.ClickReported = false;
        }
        return;
    }
    if (BiosKeyWaiting()) return;
    if (Scripted.Next >= Scripted.Script.size()) {
        // The program may look once more at what the last step left (a pointer that moved
        // out of a window, say) before the run ends; a program that waits for a key ends it
        // at once.
        if (kind == PollKind::KeyCheck && !Scripted.ScriptUsedUp) {
            Scripted.ScriptUsedUp = true;
            return;
        }
        Scripted.ScriptUsedUp = true;
        throw HostQuit{};
    }
    ApplyStep(Scripted.Script[Scripted.Next++]);
}

void HostDrawingTick() {
    ++Scripted.DrawingTicks;
    CheckRunGuard(true);
    if (Scripted.WatchDrawing) Scripted.WatchDrawing();
}
ScreenOpening HostOpenScreen() {
    return {Scripted.DisplayAvailable, {}};
}
void HostCloseScreen() {}

void HostVisualPageChanged() {
    ++Scripted.FlipCount;
    if (!Scripted.RecordFlips) return;
    Scripted.Flips.push_back(Graphics.Pages[Graphics.VisualPage]);
    Scripted.FlipPages.push_back(Graphics.VisualPage);
}

void HostMovePointer(int, int) {}

std::uint16_t HostMouseButtons() {
    ++Scripted.MouseResets;
    return Scripted.MouseButtonsReported;
}

std::string HostLoadHistory(std::size_t limit) {
    return Scripted.History.size() <= limit ? Scripted.History : std::string();
}
void HostSaveHistory(const std::string& text) {
    Scripted.History = text;
}

void ResetProgramAndHost() {
    ResetProgramState();
    Scripted = ScriptedHostState{};
}

int RunScript(const std::vector<ScriptStep>& script, std::string_view commandLine) {
    Scripted.Script = script;
    Scripted.Next = 0;
    return RunProgram(commandLine);
}

ScriptStep Key(std::uint8_t scan, std::uint8_t ch) {
    return {ScriptStep::Kind::Key, {scan, ch}, 0, 0, 0};
}
ScriptStep MouseAt(int x, int y, std::uint16_t buttons) {
    return {ScriptStep::Kind::Mouse, {0, 0}, x, y, buttons};
}
ScriptStep ScrollLockPress() {
    return {ScriptStep::Kind::ScrollLock, {0, 0}, 0, 0, 0};
}

Keystroke KeystrokeFor(char c) {
    return {PlainKeystroke(UsKeyFor(c)).Scan, static_cast<std::uint8_t>(c)};
}

std::vector<ScriptStep> Type(std::string_view text) {
    std::vector<ScriptStep> steps;
    for (const char c : text) {
        const Keystroke k = KeystrokeFor(c);
        steps.push_back(Key(k.Scan, k.Char));
    }
    return steps;
}
