// A monkey: a long seeded run of random keystrokes, mouse states and Scroll Lock presses
// through the whole program, with the program's promises checked all along.
//
// PLOT3D_MONKEY_SEED and PLOT3D_MONKEY_EVENTS replay another run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "formula/formula.h"
#include "shell/runtime.h"
#include "shell/shell.h"
#include "tests/harness.h"
#include "view/view.h"

namespace {
constexpr double Pi = 3.14159265358979323846;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Keystrokes, mouse states and Scroll Lock presses. Keys come from the whole range of scan
// and character codes, with the command keys, digits and letters more often than the rest;
// the pointer lands anywhere, the edges and the menu line more often.
std::vector<ScriptStep> MonkeyScript(std::mt19937_64& rng, std::size_t events) {
    static const std::uint8_t commandScans[] = {0x01, 0x1C, 0x3B, 0x3C, 0x3D, 0x37, 0x4E,
                                                0x4A, 0x4B, 0x4D, 0x48, 0x50, 0x47, 0x51,
                                                0x4F, 0x49, 0x0E, 0x39, 0x0C};
    static const char typed[] = "0123456789.....xzXZ+-*/^ sincos";
    std::uniform_int_distribution<int> percent(0, 99), byte(0, 255), xs(0, 639), ys(0, 199);
    std::vector<ScriptStep> s;
    s.reserve(events);
    while (s.size() < events) {
        const int p = percent(rng);
        if (p < 50) {
            const int kind = percent(rng);
            if (kind < 25) {
                const std::uint8_t scan = commandScans[byte(rng) % sizeof commandScans];
                // Esc leaves the windows, and ends the program (the monkey then starts it again).
                s.push_back(Key(scan, scan == 0x1C   ? 13
                                      : scan == 0x0E ? 8
                                      : scan == 0x01 ? 27
                                                     : 0));
            } else if (kind < 70) {
                s.push_back(Type(std::string(1, typed[byte(rng) % (sizeof typed - 1)])).front());
            } else if (kind < 75) {
                s.push_back(Key(0x1C, 13));
            } else if (kind < 83) {
                s.push_back(Key(0x01, 27)); // leaves every window
            } else {
                const auto scan = static_cast<std::uint8_t>(byte(rng)),
                           ch = static_cast<std::uint8_t>(byte(rng));
                s.push_back(Key(scan, ch));
            }
        } else if (p < 95) {
            int x = xs(rng), y = ys(rng);
            const int where = percent(rng);
            if (where < 20)
                y = byte(rng) % 12; // the menu line
            else if (where < 35)
                x = byte(rng) % 2 ? byte(rng) % 45 : 639 - byte(rng) % 45;
            else if (where < 45)
                y = byte(rng) % 2 ? byte(rng) % 45 : 199 - byte(rng) % 45;
            static const std::uint16_t buttons[] = {0, 0, 0, 0, 1, 1, 1, 2, 3, 4, 5, 7, 0xFFFF};
            s.push_back(MouseAt(x, y, buttons[byte(rng) % 13]));
        } else {
            s.push_back(ScrollLockPress());
        }
    }
    return s;
}

struct Watcher {
    Page Clean{}; // the shown page the last time no window was open
    std::uint32_t CleanChanges = 0;
    int CleanPage = -1;
    bool WindowOpen = false;
    int WindowPage = 0;
    long Restores = 0;
    long Checks = 0;
    long Frames = 0;
    std::string Failure;
};
Watcher W;

void Fail(const std::string& what) {
    if (W.Failure.empty()) W.Failure = what;
}

bool SettingsInRange() {
    const SettingsRecord& s = Settings;
    auto in = [](double v, double lo, double hi, double dflt) {
        return (lo < v && v < hi) || v == dflt;
    };
    return in(s.LineStep, 0, 5, DefaultLineStep) && in(s.GridStep, 0, 5, DefaultGridStep) &&
           in(s.RotationStep, -Pi / 2, Pi / 2, DefaultRotationStep) &&
           in(s.ShiftStep, 0, 10, DefaultShiftStep);
}

// Called by the scripted host at every poll and every drawing tick.
void Check(PollKind kind) {
    ++W.Checks;
    if (ViewState.MaxX != 0 && !SettingsInRange())
        Fail("a setting outside the Options window's intervals");
    if (Heap.SizeMismatches) Fail("a heap block given back with another size");
    if (!Graphics.Opened) return;
    const bool open = Heap.Blocks > 1; // the menu bitmap, and a window's saved area
    if (W.WindowOpen && !open) {
        // A window closed since the last look: the area beneath must be as it was.
        const Page& now = Graphics.Pages[W.WindowPage];
        for (int y = 50; y <= 170; ++y)
            for (int x = 170; x <= 470; ++x)
                if (now[y * ScreenWidth + x] != W.Clean[y * ScreenWidth + x]) {
                    Fail("the screen under a window was not restored at (" + std::to_string(x) +
                         ", " + std::to_string(y) + ")");
                    y = 1000;
                    break;
                }
        ++W.Restores;
    }
    if (!W.WindowOpen && open) W.WindowPage = Graphics.VisualPage;
    W.WindowOpen = open;
    if (!open) {
        // Between windows the drawing colour is white (the formula window polls with 0: it
        // never reads the mouse).
        if (kind == PollKind::Mouse && Graphics.Colour != 15)
            Fail("drawing colour not 15 between windows");
        const int page = Graphics.VisualPage;
        if (page != W.CleanPage || Graphics.Changes[page] != W.CleanChanges) {
            W.Clean = Graphics.Pages[page];
            W.CleanPage = page;
            W.CleanChanges = Graphics.Changes[page];
        }
    }
}

TEST(Monkey, RandomInputKeepsEveryPromise) {
    const std::uint64_t seed = EnvNumber("PLOT3D_MONKEY_SEED", 20261222);
    const std::size_t events = EnvNumber("PLOT3D_MONKEY_EVENTS", 100000);
    std::mt19937_64 rng(seed);
    const std::vector<ScriptStep> all = MonkeyScript(rng, events);
    std::size_t next = 0;
    int runs = 0;
    W = Watcher{};
    while (next < all.size() && W.Failure.empty()) {
        ResetProgramAndHost();
        Scripted.Watch = Check;
        Scripted.RecordFlips = false;
        W.WindowOpen = false;
        W.CleanPage = -1;
        // Every run starts with a formula, so that the monkey spends its time in the program.
        std::vector<ScriptStep> script = Type("sin x * cos z\r");
        script.insert(script.end(), all.begin() + static_cast<std::ptrdiff_t>(next), all.end());
        const int code = RunScript(script);
        ++runs;
        next += Scripted.Next > 14 ? Scripted.Next - 14 : 1;
        W.Frames += Scripted.FlipCount;
        if (code != 0) Fail("exit code " + std::to_string(code));
        if (Heap.Blocks != 0 || Heap.InUse != 0) Fail("heap blocks left at the end");
        if (Bios.Flags & ScrollLockBit) Fail("Scroll Lock left on");
        if (Graphics.Opened) Fail("screen left open");
    }
    Scripted.Watch = nullptr;
    ResetProgramAndHost();
    EXPECT_EQ(W.Failure, "") << "monkey seed " << seed << " (PLOT3D_MONKEY_SEED=" << seed
                             << " replays it), event " << next;
    EXPECT_GT(W.Restores, 100);
    RecordProperty("events", static_cast<int>(events));
    std::printf(
        "monkey: %zu events, seed %llu, %d program runs, %ld page flips, %ld checks, %ld windows "
        "closed\n",
        events, static_cast<unsigned long long>(seed), runs, W.Frames, W.Checks, W.Restores);
}
} // namespace
