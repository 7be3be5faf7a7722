// The picture renderer: its command line, and what it says of a run that did not go as
// written.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/harness.h"
#include "tools/render_args.h"
#include "tools/render_run.h"

namespace {
using Form = RenderRequest::Form;

// Without an option the picture is 1280 by 960. A width alone gives a height of three quarters of
// it, rounded down: 333 * 3 / 4 is 249.75, so 249. Leading zeros in a number change nothing. The
// largest cases sit on the limit of 67108864 pixels: 16384 * 4096 meets it exactly, and 9459 is
// the last width whose 4:3 picture stays under it.
TEST(RenderArguments, SizesAreTaken) {
    struct Case {
        // The words after the program's name, so the first is an option or the output file.
        std::vector<std::string_view> Args;
        Form Shape;
        int Width, Height;
    } cases[] = {
        {{"o.png", "x"}, Form::FourToThree, 1280, 960},
        {{"--width", "333", "o.png", "x"}, Form::FourToThree, 333, 249},
        {{"--width", "4", "o.png", "x"}, Form::FourToThree, 4, 3},
        {{"--width", "0009459", "o.png", "x"}, Form::FourToThree, 9459, 7094}, // 67,102,146
        {{"--size", "256x256", "o.png", "x"}, Form::Stretched, 256, 256},
        {{"--size", "16384x4096", "o.png", "x"}, Form::Stretched, 16384, 4096},
        {{"--size", "1x16384", "o.png", "x"}, Form::Stretched, 1, 16384},
        {{"--1:1", "o.png", "x"}, Form::ActualSize, 640, 200},
        {{"--raw", "o.png", "x"}, Form::Raw, 640, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[1]);
        // A new request for each case, so that no size or shape carries over from the case before.
        RenderRequest r;
        std::string error;
        // A failed ASSERT leaves the whole test, so the cases after it are not tried; the EXPECT
        // lines below let the loop go on.
        ASSERT_TRUE(ParseRenderArguments(c.Args, r, error)) << error;
        EXPECT_EQ(r.Shape, c.Shape);
        EXPECT_EQ(r.Width, c.Width);
        EXPECT_EQ(r.Height, c.Height);
        // Shows that an option takes only its own value and leaves the next word as the output
        // file.
        EXPECT_EQ(r.Out, "o.png");
    }
}

// Each refusal is one line that starts with what was given.
TEST(RenderArguments, RefusedWithAOneLineReason) {
    // Endings shared by the size refusals. Where a size breaks both limits, the side is the one
    // reported: 100000x100000 is expected to end with this text, not with the one for the total.
    const std::string side = ": a picture is at most 16384 pixels a side";
    const std::string all = ": a picture is at most 67108864 pixels in all";
    struct Case {
        std::vector<std::string_view> Args;
        // Only as much as the case is about: the 9460 row goes on to the computed height, 9460 * 3
        // / 4 = 7095, while the 16384x4097 row stops at the limit.
        std::string Reason; // how the reason starts
    } cases[] = {
        // Numbers are digits and nothing else.
        {{"--width", "5abc", "o", "x"}, "--width 5abc: the width is a number of pixels"},
        {{"--width", "+640", "o", "x"}, "--width +640: the width is a number"},
        {{"--width", " 640", "o", "x"}, "--width  640: the width is a number"},
        {{"--width", "-1", "o", "x"}, "--width -1: the width is a number"},
        {{"--width", "", "o", "x"}, "--width : the width is a number"},
        {{"--width", "3", "o", "x"}, "--width 3: the width is at least 4 pixels"},
        {{"--size", "5x5x5", "o", "x"}, "--size 5x5x5: the size is WIDTHxHEIGHT"},
        {{"--size", "5X5", "o", "x"}, "--size 5X5: the size is WIDTHxHEIGHT"},
        {{"--size", "x5", "o", "x"}, "--size x5: the size is WIDTHxHEIGHT"},
        {{"--size", "5x", "o", "x"}, "--size 5x: the size is WIDTHxHEIGHT"},
        {{"--size", "0x5", "o", "x"}, "--size 0x5: a side is at least 1 pixel"},
        // Bounded in each side and in all, and no number overflows however long.
        {{"--width", "1000000000", "o", "x"}, "--width 1000000000" + side},
        {{"--width", "16385", "o", "x"}, "--width 16385" + side},
        {{"--width", "9460", "o", "x"}, "--width 9460" + all + ", not 9460x7095"},
        {{"--size", "100000x100000", "o", "x"}, "--size 100000x100000" + side},
        {{"--size", "2000000000x2", "o", "x"}, "--size 2000000000x2" + side},
        {{"--size", "16384x4097", "o", "x"}, "--size 16384x4097" + all},
        {{"--size", "99999999999999999999999x1", "o", "x"},
         "--size 99999999999999999999999x1" + side},
        // The rest of the command line.
        {{"--width"}, "--width needs a value"},
        {{"--wide", "o.png", "x"}, "unknown option --wide"},
        {{"o.png"}, "an output file and a formula are needed"},
        {{"--raw", "o.png"}, "an output file and a formula are needed"},
        {{"o.png", "x", "PgDown"}, "unknown action PgDown"},
        // What was given is shown on the one line, control characters as escapes.
        {{"o.png", "x", "Pg\nDn\x7f"}, "unknown action Pg\\x0aDn\\x7f"},
        {{"--size", "1\r\n2", "o", "x"}, "--size 1\\x0d\\x0a2: the size is WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reason);
        RenderRequest r;
        std::string error;
        ASSERT_FALSE(ParseRenderArguments(c.Args, r, error));
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test: 0 on a match, npos otherwise.
        EXPECT_EQ(error.rfind(c.Reason, 0), 0u) << error;
        // Matters most for the cases whose arguments hold a line feed themselves, which would
        // split the message if echoed raw.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Formula and actions become one flat list of steps, with marks for where each part ends. Here
// PgDn adds one step, text:ab one for each letter and the mouse action one, so the ends run 6, 7,
// 9, 10.
TEST(RenderArguments, ScriptIsTheFormulaEnterAndEachAction) {
    RenderRequest r;
    std::string error;
    ASSERT_TRUE(
        ParseRenderArguments({"o.png", "sin x", "PgDn", "text:ab", "mouse:1,2,1"}, r, error));
    EXPECT_EQ(r.Formula, "sin x");
    EXPECT_EQ(r.FormulaEnd, 6u); // five characters and Enter
    EXPECT_EQ(r.Actions, (std::vector<std::string>{"PgDn", "text:ab", "mouse:1,2,1"}));
    // Each end is one past the action's last step. An action starts where the one before it ended,
    // the first at FormulaEnd: text:ab is steps 7 and 8.
    EXPECT_EQ(r.ActionEnd, (std::vector<std::size_t>{7, 9, 10}));
    // Must stop the test on failure, since steps 5 and 9 are read below.
    ASSERT_EQ(r.Script.size(), 10u);
    EXPECT_EQ(r.Script[5].Key.Char, '\r');
    EXPECT_EQ(r.Script[9].What, ScriptStep::Kind::Mouse);
}
// A run that did not go as the command line wrote it is no success.
class RenderRunTest : public ProgramTest {};

// These command lines all parse; what goes wrong shows only when the script is played. The formula
// is judged by its own steps: sin(x) stays refused even when later actions type x, while a refusal
// met by a later F3 is part of the run and still a success. Left-over actions are counted from 1,
// and the one named is the first that was not played.
TEST_F(RenderRunTest, RefusedFormulaAndLeftOverActionsAreFailures) {
    struct Case {
        std::vector<std::string_view> Args;
        int Status;
        // Empty for a success. An empty start matches any text, so those rows rely on the last
        // check of the loop.
        std::string Reason;
    } cases[] = {
        {{"o", "x"}, 0, ""},
        {{"o", "x", "Esc"}, 0, ""},               // ended by the last action
        {{"o", "x", "F3", "Esc", "PgDn"}, 0, ""}, // the formula window closed, the old formula kept
        {{"o", "x", "F3", "text:sin(x)", "Enter"}, 0, ""}, // the actions may show a refusal
        {{"o", "sin(x)"}, FormulaRefused, "the formula window refuses the formula sin(x)"},
        {{"o", ""}, FormulaRefused, "the formula window refuses the formula "},
        {{"o", "sin(x)", "text:x", "Enter"}, FormulaRefused, "the formula window refuses"},
        {{"o", "\x1b"}, FormulaRefused, "the formula window refuses"}, // Esc: closed without one
        {{"o", "x{"}, FormulaRefused, "the formula window takes x of the formula x{"},
        {{"o", "x\rz"}, FormulaRefused, "the formula window takes x of the formula x\\x0dz"},
        {{"o", "x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x"},
         FormulaRefused,
         "the formula window takes x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x of"}, // 35 characters
        {{"o", "x", "Esc", "PgDn"}, ActionsLeftOver, "the program ended before action 2 (PgDn)"},
        {{"o", "x", "PgDn", "mouse:560,2,1", "mouse:560,2,0", "Up"},
         ActionsLeftOver,
         "the program ended before action 3 (mouse:560,2,0)"}, // Exit acts on the press
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Args[1]) + (c.Args.size() > 2 ? " ..." : ""));
        RenderRequest request;
        std::string error;
        // The parser accepts even an empty formula or a lone Esc character; the verdict on the
        // formula comes from the run.
        ASSERT_TRUE(ParseRenderArguments(c.Args, request, error)) << error;
        const RenderRun run = RunRender(request);
        EXPECT_EQ(JudgeRun(request, run, error), c.Status);
        EXPECT_EQ(error.rfind(c.Reason, 0), 0u) << error;
        // Ties message and status together: a failure must give a reason, and a success must leave
        // none behind from either the parsing or the judging.
        EXPECT_EQ(error.empty(), c.Status == 0) << error;
    }
}
} // namespace
