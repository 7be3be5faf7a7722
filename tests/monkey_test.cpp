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
#include "tests/promises.h"
#include "view/view.h"

namespace {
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

class Monkey : public ProgramTest {};

TEST_F(Monkey, RandomInputKeepsEveryPromise) {
    const std::uint64_t seed = EnvNumber("PLOT3D_MONKEY_SEED", 20261222);
    const std::size_t events = EnvNumber("PLOT3D_MONKEY_EVENTS", 100000);
    std::mt19937_64 rng(seed);
    const std::vector<ScriptStep> all = MonkeyScript(rng, events);
    std::size_t next = 0;
    int runs = 0;
    long frames = 0;
    Promises = PromiseWatcher{};
    while (next < all.size() && Promises.Failure.empty()) {
        ResetProgramAndHost();
        StartWatchingRun(CheckPromises);
        // Every run starts with a formula, so that the monkey spends its time in the program.
        std::vector<ScriptStep> script = Type("sin x * cos z\r");
        script.insert(script.end(), all.begin() + static_cast<std::ptrdiff_t>(next), all.end());
        const int code = RunScript(script);
        ++runs;
        next += Scripted.Feed.Next > 14 ? Scripted.Feed.Next - 14 : 1;
        frames += Scripted.FlipCount;
        CheckEndOfRun(code);
    }
    Scripted.Watch = nullptr;
    ResetProgramAndHost();
    EXPECT_EQ(Promises.Failure, "") << "monkey seed " << seed << " (PLOT3D_MONKEY_SEED=" << seed
                                    << " replays it), event " << next;
    EXPECT_GT(Promises.Restores, 100);
    RecordProperty("events", static_cast<int>(events));
    std::printf(
        "monkey: %zu events, seed %llu, %d program runs, %ld page flips, %ld checks, %ld windows "
        "closed\n",
        events, static_cast<unsigned long long>(seed), runs, frames, Promises.Checks,
        Promises.Restores);
}
} // namespace
