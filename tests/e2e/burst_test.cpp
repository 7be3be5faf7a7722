// End-to-end: a long burst of keys that comes while the program is held up arrives whole.
#include <csignal>
#include <string>

#include "tests/e2e/harness.h"

namespace {
using namespace e2e;

// A thousand key presses, far more than a person types between two looks at the keyboard,
// reach the formula window in order once the program goes on: x and Backspace again and
// again (which leave nothing in the field), then a formula and Enter.
TEST_F(EndToEnd, AThousandKeysTypedWhileTheProgramIsStoppedArriveWhole) {
    constexpr int Pairs = 495;
    std::string keys, text;
    for (int i = 0; i < Pairs; ++i) {
        keys += "x BackSpace ";
        text += "x\b";
    }
    keys += "s i n space x Return";
    text += "sin x\r";
    ExpectShowsScript("the first formula window");
    kill(Program, SIGSTOP);
    Shell("xdotool key --delay 1 " + keys);
    kill(Program, SIGCONT);
    Add(Script, Type(text));
    ExpectShows(Expected(), "the frame of the formula typed at the end of the burst", 60s);
}
} // namespace
