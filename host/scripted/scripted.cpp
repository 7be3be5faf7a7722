// The scripted host: the script handed out one step a poll, the pages recorded as they are shown.
#include "host/scripted/scripted.h"

#include "host/scripted/run_guard.h"
#include "input/mouse.h"
#include "input/us_layout.h"
#include "recipe/format.h"
#include "shell/host.h"
#include "shell/shell.h"

ScriptedHostState Scripted;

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
    // The program may look once more at what the last step left (a pointer that moved out of
    // a window, say) before the run ends; a program that waits for a key ends it at once.
    std::string outcome;
    if (ReplaySessionPoll(Scripted.Session, kind, outcome)) {
        if (Scripted.Session.Feed.UsedUp) Scripted.ScriptUsedUp = true;
        return;
    }
    Scripted.ScriptUsedUp = true;
    throw HostQuit{};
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
std::string HostExampleFormulas() {
    return Scripted.ExampleFormulas;
}

void ResetProgramAndHost() {
    ResetProgramState();
    Scripted = ScriptedHostState{};
}

void SetScript(const std::vector<ScriptStep>& script) {
    Scripted.Session = ReplaySession{};
    Scripted.Session.Running = true;
    Scripted.Session.Feed.Steps = script;
}

int RunScript(const std::vector<ScriptStep>& script, std::string_view commandLine) {
    SetScript(script);
    return RunProgram(commandLine);
}

ScriptStep Key(std::uint8_t scan, std::uint8_t ch) {
    return KeyStep({scan, ch});
}
ScriptStep MouseAt(int x, int y, std::uint16_t buttons) {
    return MouseStep(x, y, buttons);
}
ScriptStep ScrollLockPress() {
    return ScrollLockStep();
}

std::vector<ScriptStep> Type(std::string_view text) {
    std::vector<ScriptStep> steps;
    for (const char c : text) {
        const Keystroke k = TypedKeystroke(c);
        steps.push_back(Key(k.Scan, k.Char));
    }
    return steps;
}
