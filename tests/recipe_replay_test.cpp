// The recipe of every run replays to the same page: random runs through the whole program (on
// the replay feed, which the scripted host hands its script out through, as the window and the
// page replay), with held buttons, keys and clicks while frames draw (which the program drops),
// Options edits, Scroll mode, and now and then no mouse at all; each run's recipe, read as a
// host takes it and replayed on a fresh program, must end on the very page the run ended on,
// its check must say so, and the replay's own recipe must be the one replayed.
//
// PLOT3D_RECIPE_SEED and PLOT3D_RECIPE_RUNS replay other runs, PLOT3D_RECIPE_EVENTS makes
// them longer (at most that many random events each; 130 unless told).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "host/scripted/replay.h"
#include "recipe/format.h"
#include "recipe/given.h"
#include "recipe/link.h"
#include "recipe/page_check.h"
#include "recipe/recorder.h"
#include "tests/harness.h"
#include "tests/promises.h"
#include "texts/texts.h"
#include "tools/actions.h"
#include "view/view.h"

namespace {
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

struct TooDense {};

std::mt19937_64 Rng;
int DrawingMischief = 0; // percent of drawing ticks that type a key or click
long Mischief = 0;       // keys and clicks made while frames drew

void WatchPoll(PollKind) {
    if (ViewState.MaxX != 0 && !(SurfaceFramePointsAbout() <= 40000)) throw TooDense{};
}

// While a frame draws: keys and clicks that the flush after the frame drops.
void WatchDrawing() {
    if (static_cast<int>(Rng() % 100) >= DrawingMischief) return;
    ++Mischief;
    if (Rng() % 2)
        BiosStoreKey({static_cast<std::uint8_t>(0x47 + Rng() % 11), 0});
    else
        ++Scripted.Clicks;
}

std::vector<ScriptStep> RandomRun(std::mt19937_64& rng, std::size_t events) {
    static const Keystroke commands[] = {
        {0x1C, 13},  {0x3B, 0}, {0x3C, 0}, {0x3D, 0}, {0x37, '*'}, {0x4E, '+'},
        {0x4A, '-'}, {0x4B, 0}, {0x4D, 0}, {0x48, 0}, {0x50, 0},   {0x47, 0},
        {0x51, 0},   {0x4F, 0}, {0x49, 0}, {0x0E, 8}, {0x39, ' '}, {0x01, 27}};
    static const char* const edits[] = {"0.5", "1", "0.3", "2", "0.1", "4", "9", ".", "1.5.", "x"};
    static const char typed[] = "0123456789.xzXZ+-*/^ sincos";
    std::uniform_int_distribution<int> percent(0, 99), xs(0, 639), ys(0, 199);
    std::vector<ScriptStep> s;
    while (s.size() < events) {
        const int p = percent(rng);
        if (p < 30) {
            const Keystroke k = commands[rng() % std::size(commands)];
            // Esc ends the program from the command wait: seldom, so that runs go on.
            if (k.Scan == 0x01 && percent(rng) < 70) continue;
            s.push_back(Key(k.Scan, k.Char));
        } else if (p < 36) {
            // An Options edit: F2, a row, a value, Enter, sometimes the axis letters, Esc.
            s.push_back(Key(0x3C, 0));
            for (int n = static_cast<int>(rng() % 5); n > 0; --n) s.push_back(Key(0x50, 0));
            s.push_back(Key(0x39, ' '));
            Add(s, Type(edits[rng() % std::size(edits)]));
            s.push_back(Key(0x1C, 13));
            if (percent(rng) < 80) s.push_back(Key(0x01, 27));
        } else if (p < 48) {
            s.push_back(Type(std::string(1, typed[rng() % (sizeof typed - 1)])).front());
        } else if (p < 51) {
            s.push_back(Key(static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())));
        } else if (p < 92) {
            int x = xs(rng), y = ys(rng);
            const int where = percent(rng);
            if (where < 25)
                y = static_cast<int>(rng() % 12); // the menu line
            else if (where < 45)
                x = rng() % 2 ? static_cast<int>(rng() % 45) : 639 - static_cast<int>(rng() % 45);
            else if (where < 55)
                y = rng() % 2 ? static_cast<int>(rng() % 45) : 199 - static_cast<int>(rng() % 45);
            else if (where < 65) {
                x = 170 + static_cast<int>(rng() % 301); // in and out of the Help window
                y = 50 + static_cast<int>(rng() % 121);
            }
            static const std::uint16_t buttons[] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 3, 0xFFFF};
            const std::uint16_t b = buttons[rng() % std::size(buttons)];
            // A held button: the same state for several polls, each a repeat.
            const int held = b == 1 && percent(rng) < 30 ? 2 + static_cast<int>(rng() % 4) : 1;
            for (int k = 0; k < held; ++k) s.push_back(MouseAt(x, y, b));
        } else {
            s.push_back(ScrollLockPress());
        }
    }
    return s;
}

// The steps of a run, to show with a failure.
std::string ScriptText(const std::vector<ScriptStep>& script) {
    std::string out;
    for (const ScriptStep& s : script) {
        char buf[48];
        switch (s.What) {
        case ScriptStep::Kind::Key:
            std::snprintf(buf, sizeof buf, " key:%02x,%02x", s.Key.Scan, s.Key.Char);
            break;
        case ScriptStep::Kind::Mouse:
            std::snprintf(buf, sizeof buf, " mouse:%d,%d,%d", s.X, s.Y, s.Buttons);
            break;
        case ScriptStep::Kind::ScrollLock: std::snprintf(buf, sizeof buf, " ScrollLock"); break;
        }
        out += buf;
    }
    return out;
}

class RecipeReplay : public ProgramTest {};

TEST_F(RecipeReplay, EveryRunReplaysToItsPage) {
    const std::uint64_t seed = EnvNumber("PLOT3D_RECIPE_SEED", 20261224);
    const std::uint64_t runs = EnvNumber("PLOT3D_RECIPE_RUNS", 3000);
    const std::uint64_t most = std::max<std::uint64_t>(EnvNumber("PLOT3D_RECIPE_EVENTS", 130), 11);
    std::mt19937_64 rng(seed);
    int replayed = 0, dense = 0;
    Mischief = 0;
    long actions = 0;
    for (std::uint64_t run = 0; run < runs; ++run) {
        const std::size_t events = 10 + rng() % (most - 10);
        std::vector<ScriptStep> script = Type(run % 7 == 0 ? "x*z\r" : "sin x * cos z\r");
        Add(script, RandomRun(rng, events));
        // The run ends at rest, as a user who saves the picture: the button let go, and
        // nothing new for a few polls.
        int restX = 320, restY = 100;
        for (const ScriptStep& s : script)
            if (s.What == ScriptStep::Kind::Mouse) restX = s.X, restY = s.Y;
        for (int k = 0; k < 3; ++k) Add(script, MouseAt(restX, restY, 0));
        ResetProgramAndHost();
        Scripted.RecordFlips = false;
        Scripted.Watch = WatchPoll;
        Scripted.WatchDrawing = WatchDrawing;
        // Now and then a PC without a mouse: the replay, with one, must give the same page.
        if (run % 11 == 5) Scripted.MouseButtonsReported = 0;
        Rng.seed(rng());
        DrawingMischief = run % 3 == 0 ? 0 : 20;
        try {
            RunScript(script);
        } catch (const TooDense&) {
            ++dense;
            continue;
        }
        std::optional<Recipe> recipe = CurrentRecipe();
        if (!recipe) continue;
        const Page page = Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)];
        recipe->Check = PageCheck(page);
        // Through its text, as a recipe travels, and read as a host takes it: a file, a link
        // pasted, a page's fragment.
        const std::string text = WriteRecipe(*recipe);
        const std::string fragment = RecipeFragment(text);
        const GivenReading given = run % 3 == 0   ? ReadGiven(text, GivenFrom::FileArgument, "run")
                                   : run % 3 == 1 ? ReadGiven("https://example.org/#" + fragment,
                                                              GivenFrom::Clipboard, "run")
                                                  : ReadGiven(fragment, GivenFrom::Fragment, "run");
        ASSERT_EQ(given.What, GivenReading::Kind::Recipe) << given.Reason << "\n" << text;
        const Recipe& read = given.Replay;
        ResetProgramAndHost();
        Scripted.RecordFlips = false;
        Scripted.Watch = WatchPoll;
        bool matches = false;
        try {
            matches = ReplayRecipe(read);
        } catch (const TooDense&) {
            FAIL() << "the replay drew a denser frame than the run, seed " << seed << " run " << run
                   << "\n"
                   << text;
        }
        ASSERT_TRUE(SamePage(Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)], page))
            << "seed " << seed << " run " << run << " (PLOT3D_RECIPE_SEED=" << seed
            << " replays it)\n"
            << text << "the run:" << ScriptText(script);
        ASSERT_TRUE(matches);
        // The replay's own recipe is the recipe replayed, as it was written.
        std::optional<Recipe> own = CurrentRecipe();
        ASSERT_TRUE(own);
        own->Check = PageCheck(VisualPageData());
        ASSERT_EQ(WriteRecipe(*own), text) << "seed " << seed << " run " << run;
        ++replayed;
        actions += static_cast<long>(ActionCount(read));
    }
    EXPECT_GT(replayed, static_cast<int>(runs) / 2);
    EXPECT_GT(Mischief, static_cast<long>(runs));
    std::printf("recipes: %d runs replayed, %d left out as too dense, %ld actions, %ld keys and "
                "clicks while frames drew\n",
                replayed, dense, actions, Mischief);
}
// The formula window's history stands on formulas a replay never typed: a recall is in the
// recipe as the text it put in the field, and Up and Down as keys not at all.
TEST_F(RecipeReplay, AFormulaRecalledFromTheHistoryReplaysAsTyped) {
    std::vector<ScriptStep> script = Type("x*z\r");
    for (const char* a :
         {"F3", "text:sin x", "Enter", "F3", "Up", "Up", "Down", "Up", "Backspace", "text:+1"})
        Add(script, *ParseAction(a));
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    RunScript(script);
    std::optional<Recipe> recipe = CurrentRecipe();
    ASSERT_TRUE(recipe);
    const Page page = Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)];
    recipe->Check = PageCheck(page);
    const std::string text = WriteRecipe(*recipe);
    EXPECT_EQ(text.find("Up"), std::string::npos) << text;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    EXPECT_TRUE(ReplayRecipe(*recipe)) << text;
    EXPECT_TRUE(SamePage(Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)], page))
        << text;
}
// The recipe carries the windows' texts: made with the English ones and the Help window open,
// it replays to the same page on a program that starts with the Russian ones, and a switch of
// the texts after the reset leaves the program without a recipe until the next reset.
TEST_F(RecipeReplay, CarriesTheTextsItWasMadeWith) {
    std::vector<ScriptStep> script = Type("sin x * cos z\r");
    for (const char* a : {"PgDn", "F2", "Down", "Space", "text:0.4", "Enter", "Esc", "F1"})
        Add(script, *ParseAction(a));
    ResetProgramAndHost();
    SelectTexts(TextLanguage::English);
    Scripted.RecordFlips = false;
    RunScript(script);
    std::optional<Recipe> recipe = CurrentRecipe();
    ASSERT_TRUE(recipe);
    const Page page = Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)];
    recipe->Check = PageCheck(page);
    const std::string text = WriteRecipe(*recipe);
    EXPECT_EQ(text.rfind("plot3d 1\ntexts en\nsin x * cos z\n", 0), 0u) << text;
    SelectTexts(TextLanguage::Russian);
    EXPECT_FALSE(CurrentRecipe()) << "the texts switched after the reset";

    Recipe read;
    std::string why;
    ASSERT_TRUE(ParseRecipe(text, read, why)) << why;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    EXPECT_TRUE(ReplayRecipe(read)) << text;
    EXPECT_TRUE(SamePage(Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)], page))
        << text;
    EXPECT_EQ(SelectedTexts(), TextLanguage::English);
    // The same recipe without its texts line shows the Russian Help window: another page.
    read.Texts = TextLanguage::Russian;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    EXPECT_FALSE(ReplayRecipe(read));
}
// A replay's own recipe is the canonical form of the recipe replayed, though the run would
// have kept other steps for the same page (here a third pointer move over the Help window);
// and a replay types no formula into the history.
TEST_F(RecipeReplay, AReplaysOwnRecipeIsTheOneReplayedAndLeavesTheHistory) {
    const std::string given = "plot3d 1\n-x^999\nmouse:620,100,1\nmouse:620,100\nF1*2\nF1\n"
                              "mouse:380,3\nmouse:380,3*1\nmouse:380,3,1\nmouse:330,120,0\n"
                              "check crc32 154c01a1";
    const std::string canonical = "plot3d 1\n-x^999\nmouse:620,100,1\nmouse:620,100\nF1*3\n"
                                  "mouse:380,3*2\nmouse:380,3,1\nmouse:330,120\n"
                                  "check crc32 154c01a1\n";
    Recipe read;
    std::string why;
    ASSERT_TRUE(ParseRecipe(given, read, why)) << why;
    EXPECT_EQ(WriteRecipe(read), canonical);
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    ASSERT_TRUE(ReplayRecipe(read));
    std::optional<Recipe> own = CurrentRecipe();
    ASSERT_TRUE(own);
    own->Check = PageCheck(VisualPageData());
    EXPECT_EQ(WriteRecipe(*own), canonical);
    EXPECT_EQ(Scripted.History, "");
    // After the replay the formulas typed are kept again.
    SetScript(Type("x\r"));
    RunProgram("");
    EXPECT_EQ(Scripted.History, "x\n");
}
} // namespace
