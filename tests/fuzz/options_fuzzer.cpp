// libFuzzer target over the Options window: its keys, its entry field and the conversion of
// what is typed there, through the dialog's own functions on the scripted host.
//
// Input: one byte of set-up (bit 0: a mouse driver is installed), then keystrokes: a byte
// below F0h picks a key from a table of the keys that matter here, F0h and up takes the next
// two bytes as any scan and character code. The keystrokes up to the Esc that closes the
// window are handed to it; a script used up with the window open ends the run as a closed
// program window would.
//
// What is checked: the settings are what the rules make of the keys (the selected item, the
// field's text, its conversion to the nearest real, the intervals), worked out here on their
// own; a closed window leaves the whole page as it was, the colour white, the cursor shown and
// the heap as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "host/scripted/scripted.h"
#include "input/devices.h"
#include "shell/graphics.h"
#include "shell/runtime.h"
#include "view/view.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

constexpr Keystroke Keys[] = {
    {0x48, 0},   {0x4B, 0},   {0x50, 0},   {0x4D, 0},   {0x01, 27},  {0x1C, 13},  {0x0E, 8},
    {0x0B, '0'}, {0x02, '1'}, {0x03, '2'}, {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'},
    {0x08, '7'}, {0x09, '8'}, {0x0A, '9'}, {0x34, '.'}, {0x53, '.'}, {0x39, ' '}, {0x1E, 'a'},
    {0x0C, '-'}, {0x3B, 0},   {0x48, '8'}, {0x50, '2'}, {0x4B, '4'}, {0x1C, 10},  {0x0E, 127},
};

// The text of an entry field as a number: the digits as one whole number, divided by ten to
// the number of digits after the point. With at most six characters both are exact, so the
// one division gives the real nearest to the decimal value.
bool FieldValue(const std::string& typed, double& v) {
    if (typed.empty()) return false;
    int points = 0, after = 0;
    double whole = 0;
    for (const char c : typed) {
        if (c == '.') {
            ++points;
            continue;
        }
        whole = whole * 10 + (c - '0');
        after += points;
    }
    if (points > 1) return false;
    double scale = 1;
    for (int i = 0; i < after; ++i) scale *= 10;
    v = whole / scale;
    return true;
}

bool Inside(int item, double v) {
    constexpr double HalfPi = 1.5707963267948966;
    if (item <= 2) return 0 < v && v < 5;
    if (item == 3) return -HalfPi < v && v < HalfPi;
    return 0 < v && v < 10;
}

double& FieldOf(SettingsRecord& s, int item) {
    return item == 1   ? s.GridStep
           : item == 2 ? s.LineStep
           : item == 3 ? s.RotationStep
                       : s.ShiftStep;
}

// The window as the rules describe it.
struct Model {
    SettingsRecord S;
    int Selected = 1;
    bool Editing = false;
    bool Closed = false;
    std::string Typed;

    void Press(Keystroke k) {
        if (!Editing) {
            if (k.Scan == 72 || k.Scan == 75) {
                Selected = Selected == 1 ? 5 : Selected - 1;
            } else if (k.Scan == 80 || k.Scan == 77) {
                Selected = Selected == 5 ? 1 : Selected + 1;
            } else if (k.Scan == 1) {
                Closed = true;
            } else if (Selected == 5) {
                S.ShowAxisNames = !S.ShowAxisNames;
            } else {
                Editing = true;
                Typed.clear();
            }
            return;
        }
        const std::uint8_t c = k.Char;
        if (c == 13) {
            double v;
            if (FieldValue(Typed, v) && Inside(Selected, v)) FieldOf(S, Selected) = v;
            Editing = false;
        } else if (c == 27) {
            Editing = false;
        } else if ((c >= '0' && c <= '9') || c == '.') {
            if (Typed.size() < 6) Typed += static_cast<char>(c);
        } else if (c == 8 && !Typed.empty()) {
            Typed.pop_back();
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    GraphOpen();
    Mouse.Installed = data[0] & 1;
    Mouse.HideLevel = 0;
    Settings = {DefaultLineStep, DefaultGridStep, DefaultRotationStep, DefaultShiftStep, true};
    // A picture of every colour beneath the window.
    static const Page before = [] {
        Page p;
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 7 % 13);
        return p;
    }();
    Page& page = Graphics.Pages[0];
    std::memcpy(page.data(), before.data(), page.size());
    GraphSetColour(15);

    Model model;
    model.S = Settings;
    std::vector<ScriptStep> script;
    for (std::size_t i = 1; i < size && !model.Closed;) {
        Keystroke k;
        if (data[i] < 0xF0) {
            k = Keys[data[i] % std::size(Keys)];
            i += 1;
        } else {
            k = {i + 1 < size ? data[i + 1] : std::uint8_t{0},
                 i + 2 < size ? data[i + 2] : std::uint8_t{0}};
            i += 3;
        }
        model.Press(k);
        script.push_back(Key(k.Scan, k.Char));
    }
    Scripted.Feed.Steps = script;
    try {
        OptionsDialog();
        Check(model.Closed);
        Check(std::memcmp(page.data(), before.data(), page.size()) == 0);
        Check(Graphics.Colour == 15);
        Check(Mouse.HideLevel == 0);
    } catch (const HostQuit&) { Check(!model.Closed); }
    Check(Same(Settings.LineStep, model.S.LineStep));
    Check(Same(Settings.GridStep, model.S.GridStep));
    Check(Same(Settings.RotationStep, model.S.RotationStep));
    Check(Same(Settings.ShiftStep, model.S.ShiftStep));
    Check(Settings.ShowAxisNames == model.S.ShowAxisNames);
    Check(Heap.Blocks == 0 && Heap.InUse == 0 && Heap.SizeMismatches == 0);
    return 0;
}
