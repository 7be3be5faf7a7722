// libFuzzer target over whole runs of the program: any stream of keystrokes, mouse states and
// Scroll Lock presses through the scripted host, with the promises the monkey test watches
// (tests/promises.h) checked at every poll and at the end of the run.
//
// Input: one byte choosing, with its low four bits, the formula typed first (or none) and,
// with its high four, the drawing path (tests/fuzz/paths.h: the projection, three threads, a
// part size of 37 points), then steps of one to four bytes. Step byte b: below 60h a key from a
// table (command keys, digits, the letters and operators of formulas); 60h to BFh a mouse state
// (two more bytes: a place on the menu line, an edge zone or anywhere, and the buttons); C0h to EFh
// a Scroll Lock press; F0h and up any scan and character code (two more bytes). At most 200 steps
// are taken.
//
// The work of one input is bounded: a run ends (as if the window were closed) at the first
// poll from which the next frame would have more than 60,000 mesh points (the Options window
// lets the steps be made as small as 0.00001), or once 400,000 points have been drawn.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/paths.h"
#include "tests/promises.h"

namespace {
constexpr std::size_t MaxSteps = 200;

const char* const Formulas[] = {"sin x * cos z", "x*z", "x^2+1/z", "2^x^z-sin cos x", "7"};

constexpr Keystroke Keys[] = {
    {0x01, 27},  {0x1C, 13},  {0x3B, 0},   {0x3C, 0},   {0x3D, 0},   {0x37, '*'}, {0x4E, '+'},
    {0x4A, '-'}, {0x4B, 0},   {0x4D, 0},   {0x48, 0},   {0x50, 0},   {0x47, 0},   {0x51, 0},
    {0x4F, 0},   {0x49, 0},   {0x0E, 8},   {0x39, ' '}, {0x0C, '-'}, {0x0B, '0'}, {0x02, '1'},
    {0x03, '2'}, {0x04, '3'}, {0x06, '5'}, {0x0A, '9'}, {0x34, '.'}, {0x2D, 'x'}, {0x2C, 'z'},
    {0x1F, 's'}, {0x17, 'i'}, {0x31, 'n'}, {0x2E, 'c'}, {0x18, 'o'}, {0x09, '*'}, {0x35, '/'},
    {0x07, '^'}, {0x0D, '+'}, {0x48, '8'}, {0x4B, '4'}, {0x1E, 'a'}, {0x3E, 0},   {0x54, 0},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ResetProgramAndHost();
    Promises = PromiseWatcher{};
    StartWatchingRun(WatchBoundedRun);
    BoundedRunPoints = 0;
    SurfacePoints = 0;
    std::vector<ScriptStep> script;
    const std::uint8_t formula = data[0] & 15, path = data[0] >> 4;
    if (formula < std::size(Formulas) * 2 && formula % 2 == 0)
        script = Type(std::string(Formulas[formula / 2]) + "\r");
    ChooseSurfacePaths(static_cast<std::uint8_t>((path & 7) | (path & 8 ? 3 << 3 : 0)));
    for (std::size_t i = 1; i < size && script.size() < MaxSteps;) {
        const std::uint8_t b = data[i];
        auto next = [&](std::size_t k) { return i + k < size ? data[i + k] : std::uint8_t{0}; };
        if (b < 0x60) {
            const Keystroke k = Keys[b % std::size(Keys)];
            script.push_back(Key(k.Scan, k.Char));
            i += 1;
        } else if (b < 0xC0) {
            // The menu line, the edge zones and the rest of the screen.
            const std::uint8_t p = next(1), q = next(2);
            int x = p * 640 / 256, y = q * 200 / 256;
            if (b & 1) y = q % 12;
            if (b & 2) x = q % 2 ? p % 45 : 639 - p % 45;
            static const std::uint16_t buttons[] = {0, 1, 2, 3, 4, 5, 7, 0xFFFF};
            script.push_back(MouseAt(x, y, buttons[(b >> 2) % 8]));
            i += 3;
        } else if (b < 0xF0) {
            script.push_back(ScrollLockPress());
            i += 1;
        } else {
            script.push_back(Key(next(1), next(2)));
            i += 3;
        }
    }
    const int code = RunScript(script);
    SurfacePaths = {};
    CheckEndOfRun(code);
    if (!Promises.Failure.empty()) std::abort();
    return 0;
}
