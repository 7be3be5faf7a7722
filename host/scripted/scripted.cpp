#include "host/scripted/scripted.h"

#include "shell/host.h"
#include "shell/shell.h"

ScriptedHostState Scripted;

namespace {
void ApplyStep(const ScriptStep& s) {
    switch (s.What) {
    case ScriptStep::Kind::Key: BiosStoreKey(s.Key); break;
    case ScriptStep::Kind::Mouse:
        if (Mouse.Installed) {
            Mouse.X = s.X;
            Mouse.Y = s.Y;
            Mouse.ButtonWord = s.Buttons;
        }
        break;
    case ScriptStep::Kind::ScrollLock: BiosToggleScrollLock(); break;
    }
}
} // namespace

void HostPoll(PollKind kind) {
    if (Scripted.Watch) Scripted.Watch(kind);
    if (kind == PollKind::Flush) {
        Scripted.Clicks = 0;
        return;
    }
    if (kind == PollKind::Mouse) {
        if (Scripted.Clicks > 0) {
            --Scripted.Clicks;
            Mouse.ButtonWord = 1;
            Scripted.ClickReported = true;
        } else if (Scripted.ClickReported) {
            Mouse.ButtonWord = 0;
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
    // Scan codes of the US layout: unshifted and shifted characters of each key.
    static constexpr struct {
        std::uint8_t Scan;
        char Plain, Shifted;
    } keys[] = {
        {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
        {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
        {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
        {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
        {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
        {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
        {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
        {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
        {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
        {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
    };
    switch (c) {
    case '\r': return {Scan::Enter, Char::Enter};
    case '\b': return {Scan::Backspace, Char::Backspace};
    case '\x1b': return {Scan::Esc, Char::Esc};
    case '\t': return {Scan::Tab, Char::Tab};
    default: break;
    }
    for (const auto& k : keys)
        if (k.Plain == c || k.Shifted == c) return {k.Scan, static_cast<std::uint8_t>(c)};
    return {0, static_cast<std::uint8_t>(c)};
}

std::vector<ScriptStep> Type(std::string_view text) {
    std::vector<ScriptStep> steps;
    for (const char c : text) {
        const Keystroke k = KeystrokeFor(c);
        steps.push_back(Key(k.Scan, k.Char));
    }
    return steps;
}
