// Recipes: the strict reader against hostile texts, the writer against the reader, the words
// against the renderer's, the check against zlib's CRC-32, and what the recorder keeps of a
// run.
#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "host/scripted/replay.h"
#include "input/us_layout.h"
#include "recipe/crc32.h"
#include "recipe/format.h"
#include "recipe/given.h"
#include "recipe/link.h"
#include "recipe/page_check.h"
#include "recipe/png_chunks.h"
#include "recipe/recorder.h"
#include "tests/harness.h"
#include "tools/actions.h"

namespace {
const std::string Head = "plot3d 1\nsin x * cos z\n";
// The value is arbitrary: a text ending in it is accepted without a replay, so the reader checks
// how the check line is spelled, not whether it matches a page.
const std::string Tail = "check crc32 0123abcd\n";

// Some rows also pin which complaint wins. The PNG signature is reported as not UTF-8 rather than
// as no recipe, and version 12345 is reported although that text has no check line either.
TEST(RecipeFormat, RefusesWhatIsNoRecipeWithOneLineReason) {
    const struct {
        // Reason is a piece of the expected message, and an empty Reason marks a text that must be
        // accepted. A new row needs only enough of the message to tell it from the other refusals.
        std::string Text, Reason;
    } cases[] = {
        {"", "not a plot3d recipe"},
        {"\x89PNG\r\n", "not UTF-8"},
        {"GIF89a", "not a plot3d recipe"},
        {"plot3d 2\nx\ncheck crc32 00000000\n", "recipe version 2: this program reads version 1"},
        {"plot3d 12345\nx\n", "recipe version 12345"},
        {"plot3d 01\nx\n" + Tail, "not a plot3d recipe"},
        {"plot3d x\n", "not a plot3d recipe"},
        {"plot3d 1\n", "a formula line"},
        {"plot3d 1\r\nx\r\n" + Tail, "line 1: a character other than printable ASCII"},
        {"plot3d 1\n\xff\n" + Tail, "not UTF-8"},
        {"plot3d 1\n\xc0\xaf\n" + Tail, "not UTF-8"},                 // an overlong '/'
        {"plot3d 1\n\xed\xa0\x80\n" + Tail, "not UTF-8"},             // a surrogate
        {"plot3d 1\nsin(x)\n" + Tail, "line 2: not a formula"},       // three variables
        {"plot3d 1\n\xd1\x84\n" + Tail, "line 2: a character other"}, // UTF-8, not ASCII
        {"plot3d 1\n" + std::string(36, 'x') + "\n" + Tail, "line 2: not a formula"},
        {"plot3d 1\nx~\n" + Tail, "line 2: not a formula"},
        {Head + "PgDn\n", "the last line is the check"},
        {Head + "check crc32 0123ABCD\n", "line 3: the last line is the check"},
        {Head + "check crc32 0123abc\n", "the last line is the check"},
        {Head + Tail + "\n", "line 4: the last line is the check"},
        {Head + "PageDown\n" + Tail, "line 3: unknown action \"PageDown\""},
        {Head + "pgdn\n" + Tail, "line 3: unknown action"},
        {Head + " PgDn\n" + Tail, "line 3: unknown action"},
        {Head + "\n" + Tail, "line 3: unknown action"},
        {Head + "PgDn*0\n" + Tail, "line 3: a repeat count"},
        {Head + "PgDn*10000\n" + Tail, "line 3: a repeat count"},
        {Head + "PgDn*012\n" + Tail, "line 3: a repeat count"},
        {Head + "PgDn*\n" + Tail, "line 3: a repeat count"},
        {Head + "PgDn*-1\n" + Tail, "line 3: a repeat count"},
        {Head + "text:\n" + Tail, "line 3: text: types at least one character"},
        {Head + "text:a\tb\n" + Tail, "line 3: a character other"},
        {Head + "mouse:640,0\n" + Tail, "line 3: a mouse action"},
        {Head + "mouse:0,200\n" + Tail, "line 3: a mouse action"},
        {Head + "mouse:-1,0\n" + Tail, "line 3: a mouse action"},
        {Head + "mouse:1\n" + Tail, "line 3: a mouse action"},
        {Head + "mouse:1,2,8\n" + Tail, "line 3: a mouse action"},
        {Head + "mouse:1,2,3,4\n" + Tail, "line 3: a mouse action has at most three"},
        {Head + "mouse:1,,2\n" + Tail, "line 3: a mouse action"},
        {Head + "key:4b\n" + Tail, "line 3: a key action"},
        {Head + "key:4B,00\n" + Tail, "line 3: a key action"},
        {Head + "PgDn*9999\nmouse:639,199,7\nkey:ff,00\ntext: ~\n" + Tail, ""},
        {Head + std::string(MaxRecipeBytes, 'x'), "longer than 64 KiB"},
        // The texts line: only right after the version line, and only English.
        {"plot3d 1\ntexts en\nx\nPgDn\n" + Tail, ""},
        {"plot3d 1\ntexts ru\nx\n" + Tail, "line 2: the texts line is \"texts en\""},
        {"plot3d 1\ntexts en \nx\n" + Tail, "line 2: the texts line"},
        {"plot3d 1\ntexts en\n" + Tail, "a formula line"},
        {"plot3d 1\ntexts en\nsin(x)\n" + Tail, "line 3: not a formula"},
        {"plot3d 1\ntexts en\ntexts en\nx\n" + Tail, "line 3: not a formula"},
        {Head + "texts en\n" + Tail, "line 3: unknown action"},
    };
    for (const auto& c : cases) {
        Recipe r;
        // A marker for the refusals: a failed parse must leave the caller's recipe as it was, so a
        // reader that fills in the formula before it has seen the whole text fails here.
        r.Formula = "untouched";
        std::string why;
        if (c.Reason.empty()) {
            EXPECT_TRUE(ParseRecipe(c.Text, r, why)) << c.Text << why;
            // An accepted text has no reason to compare, and its formula has rightly replaced the
            // marker, so the checks below would not hold for it.
            continue;
        }
        EXPECT_FALSE(ParseRecipe(c.Text, r, why)) << c.Text;
        EXPECT_NE(why.find(c.Reason), std::string::npos) << c.Text << " gave: " << why;
        // The reason is shown as a single line, so it must not carry over a line break from the
        // text it quotes.
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        EXPECT_EQ(r.Formula, "untouched");
    }
    // Counts are bounded over the whole recipe too.
    std::string many = Head;
    // Each line keeps to the 9999 limit on its own count, but eleven make 109989 actions. Ten
    // would give 99990 and still pass, so eleven is the smallest number of such lines that passes
    // the bound.
    for (int k = 0; k < 11; ++k) many += "PgDn*9999\n";
    Recipe r;
    std::string why;
    EXPECT_FALSE(ParseRecipe(many + Tail, r, why));
    // Compared whole, unlike the table's reasons: the total belongs to no single line, so the
    // message has no line number in front.
    EXPECT_EQ(why, "more than 100000 actions");
}

TEST(RecipeFormat, WritesWhatItReads) {
    Recipe r;
    r.Formula = "x^2 - z^2";
    r.Check = 0xdeadbeef;
    // The steps cover each way of spelling a key: by name, as text, or as a raw scan and character
    // pair when neither fits, as with {0x15, 'z'} and the Left key that carries '4'. Button 0 is
    // left out of a mouse line, and a count of 1 is not written.
    r.Steps = {ScrollLockStep(),
               KeyStep({Scan::PgDn, 0}, 12),
               MouseStep(600, 100, 1, 3),
               MouseStep(600, 100, 0),
               KeyStep({Scan::F2, 0}),
               KeyStep({Scan::Space, ' '}, 2),
               KeyStep(TypedKeystroke('0')),
               KeyStep(TypedKeystroke('.')),
               KeyStep(TypedKeystroke('2'), 2),
               KeyStep({Scan::Space, ' '}),
               KeyStep({Scan::Enter, 13}),
               KeyStep({0x15, 'z'}), // z on a German keyboard
               KeyStep({Scan::Left, '4'}),
               KeyStep({Scan::Home, 0}, 25000),
               KeyStep({Scan::PadStar, '*'})};
    const std::string text = WriteRecipe(r);
    // Neighbouring typed characters join into one text line, so '0', '.' and '2' twice become
    // text:0.22, while a space keeps its own name and ends the run. The 25000 presses of Home
    // exceed the limit for one line and are split as 9999 + 9999 + 5002.
    EXPECT_EQ(text, "plot3d 1\nx^2 - z^2\nScrollLock\nPgDn*12\nmouse:600,100,1*3\n"
                    "mouse:600,100\nF2\nSpace*2\ntext:0.22\nSpace\nEnter\nkey:15,7a\nkey:4b,34\n"
                    "Home*9999\nHome*9999\nHome*5002\nStar\ncheck crc32 deadbeef\n");
    Recipe back;
    std::string why;
    ASSERT_TRUE(ParseRecipe(text, back, why)) << why;
    EXPECT_EQ(back.Formula, r.Formula);
    EXPECT_EQ(back.Check, r.Check);
    // Equality here needs the reader to undo the writer's splitting: the three Home lines must
    // come back as one step of 25000, and the "22" in the text line as one step with a count of 2.
    EXPECT_EQ(back.Steps, r.Steps);
    // The text has no texts line, and its absence means Russian. The writer therefore adds a line
    // only for English.
    EXPECT_EQ(back.Texts, TextLanguage::Russian);
    EXPECT_EQ(WriteRecipe(back), text);
    // English texts: the line right after the version line, read back as written.
    r.Texts = TextLanguage::English;
    const std::string english = WriteRecipe(r);
    // The version line with its line break is nine characters, so substr(9) is everything from the
    // formula on. The language may change nothing else in the text.
    EXPECT_EQ(english, "plot3d 1\ntexts en\n" + text.substr(9));
    // The same Recipe is filled a second time, so the reader must replace the old steps. Appending
    // to them would break the comparison of Steps below.
    ASSERT_TRUE(ParseRecipe(english, back, why)) << why;
    EXPECT_EQ(back.Texts, TextLanguage::English);
    EXPECT_EQ(back.Steps, r.Steps);
    EXPECT_EQ(WriteRecipe(back), english);
}

TEST(RecipeCheck, IsZlibsCrc32OfThePage) {
    Page page{};
    EXPECT_EQ(PageCheck(page), 0x25407eb9u); // python3: zlib.crc32(bytes(128000))
    // A page of equal bytes cannot show bytes read in the wrong order. This pattern runs through 0
    // to 15 and repeats 8000 times over the 128000 bytes, so the order counts.
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i % 16);
    EXPECT_EQ(PageCheck(page), 0x3278b1e4u); // zlib.crc32(bytes(i % 16 for i in range(128000)))
}

// The web build's table-driven CRC-32 gives zlib's for the same bytes, in one piece or many.
TEST(RecipeCheck, TheTableCrcIsZlibs) {
    // The extra 13 bytes make the length 128013, which is odd, so code that works in larger blocks
    // must also handle a remainder.
    std::vector<std::uint8_t> bytes(128000 + 13);
    std::uint32_t seed = 1;
    // A fixed seed gives the same bytes on each run. The unsigned arithmetic wraps modulo 2^32 by
    // definition, and the top byte is used because the low bits of such a generator repeat after
    // short periods. The first seed becomes 1103527590, which gives the byte 65.
    for (auto& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, bytes.size()}) {
        // The lower-case crc32 is zlib's and Crc32 is the program's own. zlib returns an unsigned
        // long, which may be wider than 32 bits, hence the cast before comparing.
        const auto zlibs =
            static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(n)));
        EXPECT_EQ(Crc32(0, bytes.data(), n), zlibs) << n;
        // The result for the first part is the starting value for the second, so a caller can feed
        // data in pieces. Length 7 splits into 3 and 4, and length 1 into 0 and 1, which also
        // shows that an empty piece leaves the value alone.
        EXPECT_EQ(Crc32(Crc32(0, bytes.data(), n / 2), bytes.data() + n / 2, n - n / 2), zlibs)
            << n;
    }
    // The CRC that ends every PNG, since its IEND chunk has no data and the sum covers the chunk
    // type alone. The same four bytes close the small PNG in GivenReader below.
    EXPECT_EQ(Crc32(0, reinterpret_cast<const std::uint8_t*>("IEND"), 4), 0xae426082u);
}

// A link carries the recipe's text whole, in characters a chat or a mail leaves alone, and a
// reader takes back only what a writer gives.
TEST(RecipeLink, CarriesTheTextWholeInUrlSafeCharacters) {
    const std::string text = Head + "PgDn*12\ntext: 0.4~\nmouse:620,100,1*2\n" + Tail;
    // Base64 packs three bytes into four characters, so three lengths in a row reach each possible
    // ending: a full group, and one or two bytes over. The shortened texts are no longer valid
    // recipes, which shows that the link code carries text without parsing it.
    for (std::size_t cut = text.size() - 2; cut <= text.size(); ++cut) {
        const std::string t = text.substr(0, cut);
        const std::string fragment = RecipeFragment(t);
        EXPECT_EQ(fragment.rfind("r1.", 0), 0u);
        // The '=' padding of ordinary base64 is not in this set, nor are '+' and '/'. The dot is
        // allowed for the "r1." prefix.
        EXPECT_EQ(fragment.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                             "0123456789-_.r"),
                  std::string::npos)
            << fragment;
        for (const std::string& link :
             {fragment, "#" + fragment, "https://example.org/plot3d/?a=b#" + fragment}) {
            std::string back, why;
            ASSERT_TRUE(RecipeTextOfLink(link, back, why)) << link << why;
            EXPECT_EQ(back, t);
        }
    }
    // "cGxvd" leaves one character after a group of four, and its 6 bits cannot make a byte.
    // "cGxvdB" holds 36 bits, four bytes and 4 bits over, and 'B' sets one of those, so two
    // spellings would decode alike if it were accepted. In the last row the prefix takes the
    // fragment past MaxLinkFragment.
    const struct {
        std::string Link, Reason;
    } bad[] = {
        {"", "no plot3d recipe"},
        {"https://example.org/", "no plot3d recipe"},
        {"#r2.cGxvdDNk", "no plot3d recipe"},
        {"#r1.cGxvdDN=", "a character other than"},
        {"#r1.cGx+dDNk", "a character other than"},
        {"#r1.cGxvd", "cut short"},
        {"#r1.cGxvdB", "not one a writer gives"}, // bits left over
        {"#r1." + std::string(MaxLinkFragment, 'A'), "longer than 64 KiB"},
    };
    for (const auto& c : bad) {
        std::string text2 = "untouched", why;
        EXPECT_FALSE(RecipeTextOfLink(c.Link, text2, why)) << c.Link;
        EXPECT_NE(why.find(c.Reason), std::string::npos) << c.Link << " gave: " << why;
        EXPECT_EQ(text2, "untouched");
    }
}

// Adds nothing to ProgramTest; it only gives these tests a suite name of their own.
class RecipeRecorder : public ProgramTest {};

// What the recorder keeps of a scripted run: the actions from the last reset on.
TEST_F(RecipeRecorder, KeepsWhatTheProgramActedOnSinceTheLastReset) {
    // Formula and Lines are what the recipe must hold after Actions have run. They differ from
    // Actions where the program starts again or a pointer move has no effect.
    const struct {
        const char* Name;
        std::vector<std::string> Actions;
        std::string Formula, Lines;
    } cases[] = {
        {"keys, with runs", {"PgDn", "PgDn", "PgDn", "Down"}, "sin x * cos z", "PgDn*3\nDown\n"},
        {"Enter starts again", {"PgDn", "Enter", "Left"}, "sin x * cos z", "Left\n"},
        {"a new formula starts again", {"PgDn", "F3", "text:x*z", "Enter", "Up"}, "x*z", "Up\n"},
        {"F3 and Esc keep the formula", {"PgDn", "F3", "Esc", "Up"}, "sin x * cos z", "Up\n"},
        {"Scroll mode at the reset",
         {"ScrollLock", "Enter", "Right"},
         "sin x * cos z",
         "ScrollLock\nRight\n"},
        {"Options edits",
         {"F2", "Down", "Space", "text:0.2", "Enter", "Esc"},
         "sin x * cos z",
         "F2\nDown\nSpace\ntext:0.2\nEnter\nEsc\n"},
        {"moves that change nothing are left out",
         {"mouse:100,100", "mouse:300,150", "mouse:200,50", "PgDn"},
         "sin x * cos z",
         "PgDn\n"},
        {"the menu bar shown and hidden, and a click on it",
         {"mouse:100,100", "mouse:20,3", "mouse:20,3,1", "mouse:20,3", "mouse:100,100"},
         "sin x * cos z",
         "mouse:20,3\nmouse:20,3,1\nmouse:20,3\nmouse:100,100\n"},
        {"a held button repeats",
         {"mouse:620,100,1", "mouse:620,100,1", "mouse:620,100,1"},
         "sin x * cos z",
         "mouse:620,100,1*4\nmouse:620,100\n"},
        {"the pointer that closes Help",
         {"F1", "mouse:300,100", "mouse:600,190", "mouse:600,190", "PgDn"},
         "sin x * cos z",
         "F1\nmouse:600,190*2\nPgDn\n"},
        {"any key closes Help", {"F1", "text:q", "Up"}, "sin x * cos z", "F1\ntext:q\nUp\n"},
    };
    for (const auto& c : cases) {
        // The formula and its Enter are the first reset, so neither may show up among the expected
        // lines. Each case's own actions follow in the same run.
        std::vector<ScriptStep> script = Type("sin x * cos z\r");
        // ParseAction gives an optional that is dereferenced unchecked, so an action added to the
        // table must be spelled as the reader expects.
        for (const std::string& a : c.Actions) Add(script, *ParseAction(a));
        // The program and its scripted host are shared between cases, so each run must start from
        // a reset or it would inherit the formula and steps of the one before.
        ResetProgramAndHost();
        RunScript(script);
        const std::optional<Recipe> r = CurrentRecipe();
        ASSERT_TRUE(r) << c.Name;
        const std::string text = WriteRecipe(*r);
        // The recorder leaves Check at zero, so the line of zeros is constant here and the
        // comparison rests on the formula and the steps.
        EXPECT_EQ(text, "plot3d 1\n" + c.Formula + "\n" + c.Lines + "check crc32 00000000\n")
            << c.Name;
    }
    ResetProgramAndHost();
}

TEST_F(RecipeRecorder, LeavesOutKeysDroppedWhileAFrameDraws) {
    ResetProgramAndHost();
    // The hook puts PgDn into the keyboard buffer while a frame is being drawn, which a script
    // step played between frames could not do.
    Scripted.WatchDrawing = [] {
        if (Scripted.DrawingTicks == 1) BiosStoreKey({Scan::PgDn, 0});
    };
    std::vector<ScriptStep> script = Type("sin x * cos z\r");
    Add(script, Key(Scan::Up));
    RunScript(script);
    const std::optional<Recipe> r = CurrentRecipe();
    ASSERT_TRUE(r);
    // Up alone may remain: the program dropped PgDn without acting on it, and a replay that
    // included it would move the view differently from the run.
    EXPECT_EQ(r->Steps, std::vector<RecipeStep>{KeyStep({Scan::Up, 0})});
    ResetProgramAndHost();
}

TEST_F(RecipeRecorder, HasNoRecipeBeforeTheFirstFormulaNorBeyondTheBounds) {
    ResetProgramAndHost();
    // Without the closing Enter the formula is not taken, so no reset has happened and there is
    // nothing to start a recipe from.
    RunScript(Type("x+"));
    EXPECT_FALSE(CurrentRecipe());
    // More actions since the last reset than a reader takes: no recipe rather than one that
    // cannot be read back (Up in Scroll mode draws nothing, so this run is quick).
    ResetProgramAndHost();
    std::vector<ScriptStep> script = Type("x\r");
    Add(script, ScrollLockPress());
    // This adds MaxRecipeActions presses, and the ScrollLock before them counts as well, so the
    // run ends just one action past the bound.
    script.insert(script.end(), MaxRecipeActions, Key(Scan::Up));
    RunScript(script);
    EXPECT_FALSE(CurrentRecipe());
    // Taking one entry off the recorded steps brings the run back within the bound, where a recipe
    // must be given again.
    Recorder.Steps.resize(Recorder.Steps.size() - 1);
    EXPECT_TRUE(CurrentRecipe());
    ResetProgramAndHost();
}

// What a user gives, from wherever it comes: a recipe, a link or a PNG that carries one
// replays; other pasted text is a line to type; anything else is a one-line reason.
TEST(GivenReader, EveryWayInReadsTheSame) {
    const std::string recipe = Head + "PgDn*3\n" + Tail;
    const std::string link = "https://example.org/plot3d/#" + RecipeFragment(recipe);
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    // It adds up the signature (8), IHDR (25), IDAT (22) and IEND (12), 67 bytes for an image of
    // one pixel.
    const std::string plain("\x89PNG\r\n\x1a\n"
                            "\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\0\0\0\0\x3a\x7e\x9b\x55"
                            "\0\0\0\nIDATx\x9c\x63\0\1\0\0\5\0\1\x0d\x0a\x2d\xb4"
                            "\0\0\0\0IEND\xae\x42\x60\x82",
                            8 + 25 + 22 + 12);
    const std::string png = WithChunkBeforeImage(plain, RecipeChunk(recipe));
    using K = GivenReading::Kind;
    // Where the bytes come from decides some cases: "1.5" is a line to type from the clipboard but
    // a refusal when dropped. Text that starts as a recipe or a link is refused rather than typed,
    // so "#r1.AAA", which decodes to two zero bytes, gives a reason while "see #r1." stays words.
    // The PNG cut at 40 bytes ends 7 bytes into the chunk after IHDR, short of its 8-byte header.
    const struct {
        std::string Bytes;
        GivenFrom From;
        K What;
        std::string Said; // the line typed, or the reason
    } cases[] = {
        {recipe, GivenFrom::Clipboard, K::Recipe, ""},
        {recipe, GivenFrom::Drop, K::Recipe, ""},
        {recipe, GivenFrom::FileArgument, K::Recipe, ""},
        {link, GivenFrom::Clipboard, K::Recipe, ""},
        {"  " + link + "\n", GivenFrom::Clipboard, K::Recipe, ""},
        {link.substr(link.find('#') + 1), GivenFrom::Fragment, K::Recipe, ""},
        {png, GivenFrom::Drop, K::Recipe, ""},
        {png, GivenFrom::FileArgument, K::Recipe, ""},
        {"1.5", GivenFrom::Clipboard, K::Line, "1.5"},
        {"sin x\r\nsecond line", GivenFrom::Clipboard, K::Line, "sin x"},
        {"x\t\xd1\x84+1", GivenFrom::Clipboard, K::Line, "x+1"},
        {std::string(1000, 'x'), GivenFrom::Clipboard, K::Line, std::string(MaxTypedLine, 'x')},
        {"see #r1.", GivenFrom::Clipboard, K::Line, "see #r1."}, // words, not a link
        {"1.5", GivenFrom::Drop, K::Reason, "in holds no recipe"},
        {"GIF89a" + std::string(70000, '\0'), GivenFrom::FileArgument, K::Reason,
         "in holds no recipe"},
        {plain, GivenFrom::Drop, K::Reason, "in holds no recipe"},
        {png.substr(0, 40), GivenFrom::Drop, K::Reason, "in: a PNG cut short"},
        {"plot3d 2\nx\n" + Tail, GivenFrom::Clipboard, K::Reason, "in: recipe version 2"},
        {"#r1.AAA", GivenFrom::Clipboard, K::Reason, "in: not a plot3d recipe"},
        {"r1.", GivenFrom::Fragment, K::Reason, "in: "},
        {"", GivenFrom::Fragment, K::Reason, "in holds no recipe"},
    };
    for (const auto& c : cases) {
        // Only the first 40 bytes label a failure, because one case is over 70000 bytes long.
        SCOPED_TRACE(c.Bytes.substr(0, 40));
        const GivenReading g = ReadGiven(c.Bytes, c.From, "in");
        EXPECT_EQ(g.What, c.What) << g.Reason;
        if (c.What == K::Recipe) {
            EXPECT_EQ(g.Replay.Formula, "sin x * cos z");
            // ActionCount adds up the repeats, so the single step PgDn*3 counts as three.
            EXPECT_EQ(ActionCount(g.Replay), 3u);
        }
        if (c.What == K::Line) { EXPECT_EQ(g.Line, c.Said); }
        if (c.What == K::Reason) {
            // rfind from position 0 tests for a beginning, so Said may stop early. The "in" in
            // front is the name handed to ReadGiven.
            EXPECT_EQ(g.Reason.rfind(c.Said, 0), 0u) << g.Reason;
            EXPECT_EQ(g.Reason.find('\n'), std::string::npos);
        }
    }
}
} // namespace
