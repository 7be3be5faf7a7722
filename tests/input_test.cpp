// The emulated devices and the keys: the BIOS buffer, the mouse, the key table, queue, typematic.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formula/formula.h"
#include "input/devices.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/us_layout.h"
#include "keys/keymap.h"
#include "keys/keyqueue.h"
#include "keys/typematic.h"
#include "recipe/format.h"
#include "tests/harness.h"
#include "tools/actions.h"

namespace {
class InputTest : public ProgramTest {};

TEST_F(InputTest, BufferHoldsFifteenKeystrokes) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(BiosStoreKey({static_cast<std::uint8_t>(i + 1), 0}));
    EXPECT_FALSE(BiosStoreKey({0x50, 0}));
    EXPECT_EQ(BiosKeysWaiting(), 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadScanCode(), i + 1);
}

TEST_F(InputTest, KeyPressedKeepsTheKeystrokeAndFlushDropsAll) {
    BiosStoreKey({0x1E, 'a'});
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadScanCode(), 0x1E); // the scan code, not the character
    BiosStoreKey({0x3B, 0});
    EXPECT_EQ(ReadKeyChar(), 0); // F1 types nothing
    for (int i = 0; i < 3; ++i) BiosStoreKey({0x1E, 'a'});
    FlushKeyboard();
    EXPECT_EQ(BiosKeysWaiting(), 0);
    FlushKeyboard();                           // returns at once on an empty buffer
    EXPECT_EQ(Scripted.Session.Feed.Next, 0u); // and takes nothing from the script
}

TEST_F(InputTest, ReadWaitsForTheNextKeystroke) {
    SetScript({MouseAt(5, 5), ScrollLockPress(), Key(0x1E, 'a')});
    Mouse.Installed = true;
    EXPECT_EQ(ReadKeyChar(), 'a');
    EXPECT_TRUE(ScrollLockOn()); // the flag changed though no keystroke came
    EXPECT_EQ(Mouse.X, 5);
}

TEST_F(InputTest, ScrollLockServicesTouchTheirBitAlone) {
    for (std::uint8_t flags : {0x00, 0xFF, 0x6F, 0x10, 0x80}) {
        Bios.Flags = flags;
        SetScrollLock();
        EXPECT_EQ(Bios.Flags, flags | 0x10);
        EXPECT_TRUE(ScrollLockOn());
        ClearScrollLock();
        EXPECT_EQ(Bios.Flags, flags & 0xEF);
        EXPECT_FALSE(ScrollLockOn());
    }
}

TEST_F(InputTest, HideAndShowNest) {
    Scripted.MouseButtonsReported = 2;
    EXPECT_EQ(MouseReset(), 2);
    EXPECT_EQ(Mouse.HideLevel, 1); // hidden after a reset
    MouseShow();
    EXPECT_EQ(Mouse.HideLevel, 0);
    MouseHide();
    MouseHide();
    MouseShow();
    EXPECT_GT(Mouse.HideLevel, 0);
    MouseShow();
    MouseShow(); // an extra show is harmless
    EXPECT_EQ(Mouse.HideLevel, 0);
    MouseHide();
    EXPECT_EQ(Mouse.HideLevel, 1);
}

TEST_F(InputTest, MouseStateReportsTheWholeButtonWord) {
    MouseReset();
    SetScript({MouseAt(100, 50, 3)});
    KeyPressed(); // the program polls: the next script step arrives
    std::uint16_t x, y, b;
    MouseGetState(x, y, b);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(b, 3);
    MouseMoveTo(700, -5);
    MouseGetState(x, y, b);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
}

TEST_F(InputTest, WithoutADriverTheMouseServicesAreHarmless) {
    Scripted.MouseButtonsReported = 0;
    EXPECT_EQ(MouseReset(), 0);
    MouseShow();
    MouseHide();
    MouseMoveTo(10, 10);
    SetScript({MouseAt(5, 3, 1)});
    KeyPressed();
    std::uint16_t x, y, b;
    MouseGetState(x, y, b);
    EXPECT_EQ(b, 0);
    EXPECT_GT(y, 8); // no menu bar
}

// The program reads the pointer as the driver's 16-bit words: a step past an edge (-5 is
// 65531) acts as the position the host reports for it, clamped to the screen.
TEST_F(InputTest, AMouseStepPastAnEdgeActsAsTheWordTheProgramReads) {
    const struct {
        int X, Y, SameAsX, SameAsY;
    } cases[] = {
        {-5, 100, 639, 100},         // the right zone, not the left
        {700, 100, 639, 100},        //
        {320, -3, 320, 199},         // the bottom zone, not the menu bar
        {320, 250, 320, 199},        //
        {65536 + 10, 100, 10, 100},  // the left zone
        {-65536 + 300, 20, 300, 20}, // the top zone
    };
    auto run = [](int x, int y) {
        ResetProgramAndHost();
        std::vector<ScriptStep> s = WithFormula("x*z");
        Add(s, {MouseAt(x, y, 1), MouseAt(x, y, 0)});
        RunScript(s);
        return std::pair{Scripted.FlipCount, Shown()};
    };
    for (const auto& c : cases) {
        const auto [flips, page] = run(c.X, c.Y);
        const auto [sameFlips, samePage] = run(c.SameAsX, c.SameAsY);
        EXPECT_GT(flips, 1) << c.X << "," << c.Y; // it acted
        EXPECT_EQ(flips, sameFlips) << c.X << "," << c.Y;
        EXPECT_TRUE(SamePage(page, samePage)) << c.X << "," << c.Y;
    }
}

KeyModifiers Mods(bool shift = false, bool ctrl = false, bool alt = false, bool num = false) {
    return {shift, ctrl, alt, num};
}

TEST(KeyMap, KeypadKeysKeepTheirScanCodesInBothNumLockStates) {
    const struct {
        PcKey Key;
        std::uint8_t Scan;
        char Digit;
    } pad[] = {{PcKey::Pad7, 0x47, '7'},     {PcKey::Pad8, 0x48, '8'}, {PcKey::Pad9, 0x49, '9'},
               {PcKey::Pad4, 0x4B, '4'},     {PcKey::Pad6, 0x4D, '6'}, {PcKey::Pad1, 0x4F, '1'},
               {PcKey::Pad2, 0x50, '2'},     {PcKey::Pad3, 0x51, '3'}, {PcKey::Pad0, 0x52, '0'},
               {PcKey::PadPeriod, 0x53, '.'}};
    for (const auto& p : pad) {
        const BiosKey off = TranslateKey(p.Key, Mods());
        const BiosKey on = TranslateKey(p.Key, Mods(false, false, false, true));
        EXPECT_TRUE(off.Reported && on.Reported);
        EXPECT_EQ(off.Key.Scan, p.Scan);
        EXPECT_EQ(on.Key.Scan, p.Scan);
        EXPECT_EQ(off.Key.Char, 0);
        EXPECT_EQ(on.Key.Char, p.Digit);
        EXPECT_FALSE(on.TakesText);
    }
    EXPECT_FALSE(TranslateKey(PcKey::Pad5, Mods()).Reported);
    EXPECT_EQ(TranslateKey(PcKey::Pad5, Mods(false, false, false, true)).Key.Char, '5');
}

TEST(KeyMap, TheBiosCodesOfTheCommandKeys) {
    const struct {
        PcKey Key;
        KeyModifiers Mods;
        std::uint8_t Scan, Char;
    } cases[] = {
        {PcKey::Esc, Mods(), 0x01, 27},
        {PcKey::Backspace, Mods(), 0x0E, 8},
        {PcKey::Enter, Mods(), 0x1C, 13},
        {PcKey::PadEnter, Mods(), 0x1C, 13},
        {PcKey::Tab, Mods(), 0x0F, 9},
        {PcKey::F1, Mods(), 0x3B, 0},
        {PcKey::F2, Mods(), 0x3C, 0},
        {PcKey::F3, Mods(), 0x3D, 0},
        {PcKey::F1, Mods(true), 0x54, 0},
        {PcKey::PadStar, Mods(), 0x37, '*'},
        {PcKey::PadPlus, Mods(), 0x4E, '+'},
        {PcKey::PadMinus, Mods(), 0x4A, '-'},
        {PcKey::Left, Mods(), 0x4B, 0},
        {PcKey::Right, Mods(), 0x4D, 0},
        {PcKey::Up, Mods(), 0x48, 0},
        {PcKey::Down, Mods(), 0x50, 0},
        {PcKey::Home, Mods(), 0x47, 0},
        {PcKey::End, Mods(), 0x4F, 0},
        {PcKey::PageUp, Mods(), 0x49, 0},
        {PcKey::PageDown, Mods(), 0x51, 0},
        {PcKey::A, Mods(false, true), 0x1E, 1},
        {PcKey::Z, Mods(false, true), 0x2C, 26},
        {PcKey::X, Mods(false, false, true), 0x2D, 0},
    };
    for (const auto& c : cases) {
        const BiosKey k = TranslateKey(c.Key, c.Mods);
        EXPECT_TRUE(k.Reported);
        EXPECT_FALSE(k.TakesText);
        EXPECT_EQ(k.Key.Scan, c.Scan) << static_cast<int>(c.Key);
        EXPECT_EQ(k.Key.Char, c.Char) << static_cast<int>(c.Key);
    }
    // Keys that type text take their character from the user's layout.
    const BiosKey minus = TranslateKey(PcKey::Minus, Mods());
    EXPECT_TRUE(minus.TakesText);
    EXPECT_EQ(minus.Key.Scan, 0x0C);
    EXPECT_EQ(TranslateKey(PcKey::D8, Mods(true)).Key.Scan, 0x09);
    EXPECT_FALSE(TranslateKey(PcKey::F11, Mods()).Reported);
    EXPECT_FALSE(TranslateKey(PcKey::F12, Mods()).Reported);
}

// The web page finds keys by their DOM names: each key needs its own.
TEST(KeyMap, EveryKeyHasItsOwnDomName) {
    std::set<std::string> seen;
    for (int k = 1; k <= static_cast<int>(PcKey::PadEnter); ++k) {
        const std::string name = DomKeyCode(static_cast<PcKey>(k));
        EXPECT_FALSE(name.empty()) << k;
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    EXPECT_STREQ(DomKeyCode(PcKey::None), "");
    EXPECT_STREQ(DomKeyCode(PcKey::Grave), "Backquote");
    EXPECT_STREQ(DomKeyCode(PcKey::NonUsBackslash), "IntlBackslash");
    EXPECT_STREQ(DomKeyCode(PcKey::PadPeriod), "NumpadDecimal");
}

// Where function 00h differs from what a key types: Alt with the digit row, Ctrl with the keys
// of the ASCII control characters after the letters, Ctrl with the keypad operators.
TEST(KeyMap, AltDigitsCtrlPunctuationAndCtrlKeypadOperators) {
    const PcKey row[] = {PcKey::D1, PcKey::D2, PcKey::D3, PcKey::D4, PcKey::D5,    PcKey::D6,
                         PcKey::D7, PcKey::D8, PcKey::D9, PcKey::D0, PcKey::Minus, PcKey::Equals};
    for (int i = 0; i < 12; ++i)
        for (const bool shift : {false, true}) {
            const BiosKey k = TranslateKey(row[i], Mods(shift, false, true));
            EXPECT_TRUE(k.Reported && !k.TakesText);
            EXPECT_EQ(k.Key.Scan, 0x78 + i);
            EXPECT_EQ(k.Key.Char, 0);
        }
    EXPECT_EQ(TranslateKey(PcKey::Q, Mods(false, false, true)).Key.Scan,
              0x10); // letters keep theirs

    const struct {
        PcKey Key;
        std::uint8_t Scan, Char;
    } ctrl[] = {{PcKey::LeftBracket, 0x1A, 0x1B},  {PcKey::Backslash, 0x2B, 0x1C},
                {PcKey::RightBracket, 0x1B, 0x1D}, {PcKey::D6, 0x07, 0x1E},
                {PcKey::Minus, 0x0C, 0x1F},        {PcKey::D2, 0x03, 0}};
    for (const auto& c : ctrl) {
        const BiosKey k = TranslateKey(c.Key, Mods(false, true));
        EXPECT_TRUE(k.Reported && !k.TakesText);
        EXPECT_EQ(k.Key.Scan, c.Scan);
        EXPECT_EQ(k.Key.Char, c.Char) << static_cast<int>(c.Key);
    }

    for (const PcKey k : {PcKey::PadStar, PcKey::PadMinus, PcKey::PadPlus, PcKey::PadSlash}) {
        EXPECT_FALSE(TranslateKey(k, Mods(false, true)).Reported);
        EXPECT_FALSE(TranslateKey(k, Mods(false, false, true)).Reported);
        EXPECT_TRUE(TranslateKey(k, Mods(true)).Reported);
    }
}

// The one typing layout of scripts and replays (TypedKeystroke) agrees with the key table:
// each character a US keyboard types has one key, whose scan code is the one a real host
// reports for that key with Shift or without.
TEST(KeyMap, EveryUsCharacterHasOneKeyAndItsRealScanCode) {
    // The first key of the table that types c, and whether with Shift; None when no key does.
    auto keyFor = [](char c, bool& shifted) {
        PcKey found = PcKey::None;
        int keys = 0;
        for (int i = 0; i < PcKeyCount; ++i) {
            const KeyInfo& info = KeyInfoOf(static_cast<PcKey>(i));
            const bool text = info.Kind == KeyKind::Text && (info.Plain == c || info.Shifted == c);
            const bool control =
                info.Kind == KeyKind::Control && info.Char == static_cast<std::uint8_t>(c);
            if (!text && !control) continue;
            keys += text;
            if (found == PcKey::None) {
                found = static_cast<PcKey>(i);
                shifted = text && info.Plain != c;
            }
        }
        EXPECT_LE(keys, 1) << int(c); // a character of one key (Enter is on two: the first)
        return found;
    };
    for (const int c : [] {
             std::vector<int> all{'\r', '\b', '\x1b', '\t'};
             for (int c = 0x20; c < 0x7F; ++c) all.push_back(c);
             return all;
         }()) {
        bool shifted = false;
        const PcKey key = keyFor(static_cast<char>(c), shifted);
        ASSERT_NE(key, PcKey::None) << c;
        const Keystroke k = TypedKeystroke(static_cast<char>(c));
        EXPECT_EQ(k.Char, c);
        EXPECT_EQ(k.Scan, TranslateKey(key, Mods(shifted)).Key.Scan) << c;
    }
    EXPECT_EQ(TypedKeystroke('\x80').Scan, 0); // no key: the character alone
}

// The renderer's key words, as its manual lists them: what each puts in the BIOS buffer.
TEST(KeyMap, TheRenderersKeyWords) {
    const struct {
        const char* Word;
        std::uint8_t Scan, Char;
    } words[] = {
        {"Enter", 0x1C, 13},  {"Esc", 0x01, 27},      {"F1", 0x3B, 0},     {"F2", 0x3C, 0},
        {"F3", 0x3D, 0},      {"Left", 0x4B, 0},      {"Right", 0x4D, 0},  {"Up", 0x48, 0},
        {"Down", 0x50, 0},    {"Home", 0x47, 0},      {"End", 0x4F, 0},    {"PgUp", 0x49, 0},
        {"PgDn", 0x51, 0},    {"Star", 0x37, '*'},    {"Plus", 0x4E, '+'}, {"Minus", 0x4A, '-'},
        {"Space", 0x39, ' '}, {"Backspace", 0x0E, 8},
    };
    for (const auto& w : words) {
        const auto steps = ParseAction(w.Word);
        ASSERT_TRUE(steps && steps->size() == 1) << w.Word;
        EXPECT_EQ((*steps)[0].What, ScriptStep::Kind::Key) << w.Word;
        EXPECT_EQ((*steps)[0].Key.Scan, w.Scan) << w.Word;
        EXPECT_EQ((*steps)[0].Key.Char, w.Char) << w.Word;
    }
    for (const char* other : {"F4", "enter", "Tab", "", "Left "})
        EXPECT_FALSE(ParseAction(other)) << other;
}

TEST(KeyMap, RightAltTypesTheLayoutsTextOrActsAsAlt) {
    const KeyModifiers alt = Mods(false, false, true);
    const struct {
        PcKey Key;
        char32_t Text, Own;
        std::uint8_t Scan, Char;
    } cases[] = {
        {PcKey::Q, U'@', U'q', 0x10, '@'},            // German AltGr
        {PcKey::D8, U'[', U'8', 0x09, '['},           //
        {PcKey::Minus, U'\\', U'\u00DF', 0x0C, '\\'}, // AltGr with the sharp s key
        {PcKey::Q, U'\u0439', U'q', 0x10, 0xA9},      // a Cyrillic letter
        {PcKey::D2, U'\u00B2', U'2', 0x03, 0},        // text the code page lacks: no character
        {PcKey::X, U'x', U'x', 0x2D, 0},              // the key's own text: Alt (a US layout)
        {PcKey::X, U'X', U'x', 0x2D, 0},              //
        {PcKey::D1, 0, U'1', 0x78, 0},                // no text: Alt
        {PcKey::F1, 0, 0, 0x68, 0},                   // not a text key: Alt
    };
    for (const auto& c : cases) {
        const BiosKey k = TranslateRightAltKey(c.Key, alt, c.Text, c.Own);
        EXPECT_TRUE(k.Reported && !k.TakesText);
        EXPECT_EQ(k.Key.Scan, c.Scan) << static_cast<int>(c.Key);
        EXPECT_EQ(k.Key.Char, c.Char) << static_cast<int>(c.Key);
    }
    EXPECT_FALSE(TranslateRightAltKey(PcKey::PadStar, alt, 0, 0).Reported);
}

TEST(KeyQueue, HandsTheBufferWhatFitsInOrderAndAFlushDropsTheRest) {
    Bios = {};
    KeyQueue q;
    for (int i = 0; i < 10; ++i) BiosStoreKey({0x01, static_cast<std::uint8_t>(i)});
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(q.Add({0x02, static_cast<std::uint8_t>(i)}));
    q.Deliver();
    EXPECT_EQ(BiosKeysWaiting(), 15);
    EXPECT_EQ(q.Count, 15u);
    for (int i = 0; i < 12; ++i) BiosTakeKey();
    q.Deliver(); // the buffer had room for 12: the next twelve, oldest first
    EXPECT_EQ(q.Count, 3u);
    const int expected[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int c : expected) {
        const Keystroke k = BiosTakeKey();
        EXPECT_EQ(k.Scan, 2);
        EXPECT_EQ(k.Char, c);
    }
    EXPECT_EQ(BiosKeysWaiting(), 1);
    q.Forget();
    FlushKeyboard();
    q.Deliver();
    EXPECT_FALSE(BiosKeyWaiting());
    for (std::size_t i = 0; i < KeyQueue::Capacity; ++i) q.Add({0x03, 0});
    EXPECT_FALSE(q.Add({0x04, 0})); // full: lost, as a full BIOS buffer loses it
    Bios = {};
}

// The host's side of a burst: the window hands over every keystroke at once, and the host
// moves them on at each poll, dropping them at a flush (as the SDL host does).
KeyQueue Burst;
void DeliverBurst(PollKind kind) {
    if (kind == PollKind::Flush)
        Burst.Forget();
    else
        Burst.Deliver();
}

// Forty Left arrows typed in the middle of the first frame, delivered at the drawing ticks.
bool BurstSent = false;
void BurstWhileDrawing() {
    if (!BurstSent)
        for (int i = 0; i < 40; ++i) Burst.Add({Scan::Left, 0});
    BurstSent = true;
    Burst.Deliver();
}

TEST_F(InputTest, ABurstTypedDuringAFrameIsDroppedWhole) {
    RunScript(WithFormula("x"));
    const long flips = Scripted.FlipCount;
    ResetProgramAndHost();
    Burst.Forget();
    BurstSent = false;
    Scripted.Watch = DeliverBurst;
    Scripted.WatchDrawing = BurstWhileDrawing;
    RunScript(WithFormula("x"));
    EXPECT_TRUE(BurstSent);
    EXPECT_EQ(Scripted.FlipCount, flips); // none of them turned the picture
}

// A burst handed to the host at once reaches the formula window whole, as if typed one key a
// poll: forty keystrokes, three hundred (more than the host once kept), and a paste of four
// thousand. Each ends in the same 40: 35 characters, four Backspaces and Enter.
TEST_F(InputTest, ABurstReachesTheFormulaWindowWhole) {
    const std::string tail = "x*x+z*z-x*z+x-z+1+2+3+4+5+6+7+8+9+0\b\b\b\b\r";
    ASSERT_EQ(tail.size(), 40u);
    for (const std::size_t size : {40, 300, 4000}) {
        std::string text;
        while (text.size() + tail.size() < size) text += "x\b"; // types nothing in the end
        const std::vector<ScriptStep> burst = Type(text + tail);
        ASSERT_EQ(burst.size(), size);
        ResetProgramAndHost();
        RunScript(burst); // one keystroke at each poll
        ASSERT_GT(Formula.TokenCount, 0);
        const Page oneByOne = Shown();

        ResetProgramAndHost();
        Burst.Forget();
        for (const ScriptStep& s : burst) ASSERT_TRUE(Burst.Add(s.Key));
        Scripted.Watch = DeliverBurst;
        RunScript({});
        EXPECT_TRUE(Burst.Empty()) << size;
        EXPECT_EQ(FormulaText, "x*x+z*z-x*z+x-z+1+2+3+4+5+6+7+8") << size;
        EXPECT_TRUE(SamePage(Shown(), oneByOne)) << size;
    }

    // Straight into the BIOS buffer, the burst loses all but 15 keystrokes, Enter among them.
    ResetProgramAndHost();
    for (const ScriptStep& s : Type(tail)) BiosStoreKey(s.Key);
    RunScript({});
    EXPECT_EQ(Formula.TokenCount, 0);
}

// A host's buttons on a clock of its own that moves 5 ms at each mouse poll, as the real hosts
// report them; the left button is pressed on the right-hand zone once the first frame is shown,
// and the focus goes at 1 s.
HostButtons HeldButtons;
std::uint64_t ButtonClock = 0;
long FlipsAtFocusLoss = -1;
void HoldTheLeftButton(PollKind kind) {
    if (kind == PollKind::Flush) HeldButtons.Left.Forget();
    if (kind != PollKind::Mouse) return;
    ButtonClock += 5;
    if (ButtonClock == 5) HeldButtons.Change(1, true);
    if (ButtonClock == 1000) {
        HeldButtons.ReleaseAll();
        EXPECT_EQ(Mouse.ButtonWord, 0);
        FlipsAtFocusLoss = Scripted.FlipCount;
    }
    ReportButtons(HeldButtons.WordAtPoll(ButtonClock));
}

TEST_F(InputTest, FocusLossStopsAHeldButtonsRepeats) {
    std::vector<ScriptStep> script = WithFormula("x");
    const long firstFrame = [&] {
        RunScript(script);
        return Scripted.FlipCount;
    }();
    ResetProgramAndHost();
    HeldButtons = {};
    ButtonClock = 0;
    FlipsAtFocusLoss = -1;
    // The pointer rests on the zone: one step at each pass of the command loop, for 2.5 s.
    for (int i = 0; i < 500; ++i) Add(script, MouseAt(620, 100));
    Scripted.Watch = HoldTheLeftButton;
    RunScript(script);
    ASSERT_GT(FlipsAtFocusLoss, firstFrame + 2);     // held: the zone repeated
    EXPECT_EQ(Scripted.FlipCount, FlipsAtFocusLoss); // and stopped with the focus
    HeldButtons.Change(1, false); // the release, when the focus is back: harmless
    HeldButtons.Change(1, true);  // and a new press is seen
    EXPECT_EQ(HeldButtons.WordAtPoll(ButtonClock + 1), 1);
}

TEST(Typematic, OneClickIsOneCommandAndAHeldButtonRepeats) {
    ButtonTypematic b;
    b.Press();
    b.Release(); // press and release between two polls: still seen once
    EXPECT_TRUE(b.HeldAtPoll(1000));
    EXPECT_FALSE(b.HeldAtPoll(1001));
    EXPECT_FALSE(b.HeldAtPoll(3000));

    b.Press();
    EXPECT_TRUE(b.HeldAtPoll(5000));
    int held = 0;
    for (std::uint64_t t = 5001; t < 5500; ++t) held += b.HeldAtPoll(t);
    EXPECT_EQ(held, 0); // the repeat delay
    held = 0;
    for (std::uint64_t t = 5500; t < 6000; ++t) held += b.HeldAtPoll(t);
    EXPECT_EQ(held, 10); // then every 50 ms
    b.Release();
    EXPECT_FALSE(b.HeldAtPoll(7000));

    b.Press();
    b.Forget(); // pressed while a frame was drawn
    b.Release();
    EXPECT_FALSE(b.HeldAtPoll(8000));
}
} // namespace
