// The formula window: its layout, what it accepts, Esc, and the history keys.
#include <gtest/gtest.h>

#include "formula/formula.h"
#include "formula/history.h"
#include "shell/shell.h"
#include "tests/harness.h"

namespace {
class EntryTest : public ProgramTest {
  protected:
    // The first formula window as it stands when the script runs out (nothing else drawn).
    const Page& Window() { return Graphics.Pages[0]; }
    // Whether the cell at (x, 68) of the entry line holds c in black on white.
    testing::AssertionResult Typed(int x, char c) { return CellShows(Window(), x, 68, c); }
};

TEST_F(EntryTest, WindowLayout) {
    RunScript({});
    const Page& p = Window();
    EXPECT_EQ(Pixel(p, 170, 50), 15);
    EXPECT_EQ(Pixel(p, 470, 80), 15);
    EXPECT_EQ(Pixel(p, 169, 50), 0);
    EXPECT_EQ(Pixel(p, 471, 80), 0);
    EXPECT_EQ(Pixel(p, 173, 53), 0);
    EXPECT_EQ(Pixel(p, 467, 77), 0);
    EXPECT_EQ(Pixel(p, 174, 54), 15);
}

TEST_F(EntryTest, KeepsThirtyFiveCharacters) {
    RunScript(Type("abcdefghijklmnopqrstuvwxyz0123456789ABCD"));
    EXPECT_TRUE(Typed(180, 'a'));
    EXPECT_TRUE(Typed(452, '8')); // the 35th character
    for (int x = 460; x < 467; ++x) EXPECT_EQ(Pixel(Window(), x, 70), 15);
}

TEST_F(EntryTest, BackspacePaintsTheCellWhiteAndTheNextCharacterTakesIt) {
    RunScript(Type("abc\bQ"));
    EXPECT_TRUE(Typed(180, 'a'));
    EXPECT_TRUE(Typed(188, 'b'));
    EXPECT_TRUE(Typed(196, 'Q'));
    // On an empty line Backspace is ignored: the line stays white.
    ResetProgramAndHost();
    RunScript(Type("\b\b"));
    EXPECT_TRUE(Typed(180, ' '));
    for (int x = 180; x < 466; ++x) EXPECT_EQ(Pixel(Window(), x, 70), 15) << x;
}

TEST_F(EntryTest, IgnoresCodesOutsideTheAcceptedSet) {
    std::vector<ScriptStep> script = {Key(0x48, 0), Key(0x10, 123), Key(0x10, 127), Key(0x21, 0xA4),
                                      Key(0x0F, 9)};
    Add(script, Type("x\r"));
    EXPECT_EQ(RunScript(script), 0);
    EXPECT_EQ(Formula.TokenCount, 1);
}

TEST_F(EntryTest, LowerCaseIsEchoedAndCompiledAsUpperCase) {
    RunScript(Type("sin x\r"));
    EXPECT_EQ(Formula.TokenCount, 2);
    EXPECT_EQ(Formula.FormulaCode[1], 's');
    ResetProgramAndHost();
    RunScript(Type("sin x"));
    EXPECT_TRUE(Typed(180, 's'));
}

TEST_F(EntryTest, RejectedTextThenEscAtTheFirstOpeningEndsTheProgram) {
    EXPECT_EQ(RunScript(Type("x+\r\x1b")), 0);
    EXPECT_FALSE(Scripted.ScriptUsedUp);
    EXPECT_EQ(Formula.TokenCount, 0);
    EXPECT_EQ(Scripted.Flips.size(), 1u);
    // The window was drawn anew: the rejected text is gone.
    for (int x = 180; x < 200; ++x) EXPECT_EQ(Pixel(Window(), x, 70), 15);
}

TEST_F(EntryTest, EscWithAFormulaInForceKeepsIt) {
    auto script = WithFormula("x*z");
    Add(script, Key(Scan::F3));
    Add(script, Type("2+\r1\x1b")); // rejected, then Esc
    EXPECT_EQ(RunScript(script), 0);
    EXPECT_EQ(Formula.TokenCount, 3);
    EXPECT_EQ(Formula.FormulaCode[3], 'z');
    EXPECT_EQ(Graphics.Colour, 15);
}
} // namespace

// Up and Down in the formula window recall the formulas typed before.
class HistoryKeysTest : public EntryTest {
  protected:
    static ScriptStep Up() { return Key(Scan::Up); }
    static ScriptStep Down() { return Key(Scan::Down); }
    // The first formula window after `script`, with `kept` as the host's history.
    Page WindowAfter(const std::vector<ScriptStep>& script, const std::string& kept) {
        ResetProgramAndHost();
        Scripted.History = kept;
        RunScript(script);
        return Window();
    }
};

TEST_F(HistoryKeysTest, FillTheFieldAsIfTheFormulaWereTyped) {
    const std::string kept = "x*z\nsin x\n";
    const struct {
        std::vector<ScriptStep> Keys;
        std::string Shows;
    } cases[] = {
        {{}, ""}, // the window opens empty
        {{Up()}, "sin x"},
        {{Up(), Up()}, "x*z"},
        {{Up(), Up(), Up()}, "x*z"}, // the oldest stays
        {{Up(), Up(), Down()}, "sin x"},
        {{Up(), Down()}, ""},
        {{Down()}, ""},
        {{Key(Scan::Up, '8')}, "8"}, // keypad 8 with Num Lock types its digit
    };
    for (const auto& c : cases) {
        const Page shown = WindowAfter(c.Keys, kept);
        EXPECT_TRUE(SamePage(shown, WindowAfter(Type(c.Shows), ""))) << '"' << c.Shows << '"';
    }
    // What was being typed comes back past the newest, and a recalled formula can be edited.
    std::vector<ScriptStep> script = Type("ab");
    Add(script, {Up(), Up(), Down(), Down()});
    EXPECT_TRUE(SamePage(WindowAfter(script, kept), WindowAfter(Type("ab"), "")));
    script = {Up()};
    Add(script, Type("\bq"));
    EXPECT_TRUE(SamePage(WindowAfter(script, kept), WindowAfter(Type("sin q"), "")));
}

TEST_F(HistoryKeysTest, EnterTakesTheRecalledFormula) {
    Scripted.History = "x*z\n";
    EXPECT_EQ(RunScript({Up(), Key(Scan::Enter, '\r'), Key(Scan::Esc, 27)}), 0);
    EXPECT_EQ(Formula.TokenCount, 3);
    EXPECT_EQ(Formula.FormulaCode[3], 'z');
}

TEST_F(HistoryKeysTest, EveryFormulaTypedWithEnterIsKeptOnceInARowRefusedOnesToo) {
    auto script = WithFormula("x*z");
    Add(script, Key(Scan::F3));
    Add(script, Type("x*z\r"));
    Add(script, Key(Scan::F3));
    Add(script, Type("x+\r   \r")); // refused, then blank
    Add(script, Type("sin x\x1b")); // left with Esc: not kept
    RunScript(script);
    EXPECT_EQ(Scripted.History, "x*z\nx+\n");
    // The next run recalls them, newest first.
    ResetProgramState();
    RunScript({Up()});
    EXPECT_TRUE(Typed(180, 'x'));
    EXPECT_TRUE(Typed(188, '+'));
}

TEST_F(HistoryKeysTest, AKeptTextThatIsNotAHistoryRecallsNothing) {
    for (const std::string& kept :
         std::vector<std::string>{"x*z", "x*z\n{\n", std::string(3601, 'x')}) {
        EXPECT_TRUE(SamePage(WindowAfter({Up()}, kept), WindowAfter({}, ""))) << kept.size();
        EXPECT_TRUE(FormulaHistory.Lines.empty());
    }
}
