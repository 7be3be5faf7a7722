// The host of the program in a web page: the visual page drawn on a <canvas>, the page's
// keyboard and mouse events as BIOS keystrokes and mouse driver state. The program's waits
// give control back to the browser (ASYNCIFY), so the tab never freezes.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/shown.h"
#include "host/title.h"
#include "host/web/web_recipe.h"
#include "input/reports.h"
#include "input/us_layout.h"
#include "keys/keymap.h"
#include "keys/keyqueue.h"
#include "keys/typematic.h"
#include "recipe/format.h"
#include "shell/graphics.h"
#include "shell/host.h"
#include "texts/cp866.h"
#include "texts/texts.h"

// The page's side: see host/web/page_*.js (the events: page_events.js).
EM_JS(void, JsOpen, (const char* keys, const char* events, const char* modifiers),
      { Plot3d.open(UTF8ToString(keys), UTF8ToString(events), UTF8ToString(modifiers)); });
// The page writes to the memory through the views handed to it, which are the current ones
// even when a worker of the threaded page has grown the memory.
EM_JS(int, JsTakeEvents, (int* buffer, int capacity),
      { return Plot3d.takeEvents(HEAP32, buffer, capacity); });
EM_JS(void, JsPresent, (const std::uint32_t* pixels, int cursor),
      { Plot3d.present(HEAPU8, pixels, cursor); });
EM_JS(void, JsSetTitle, (const char* title), { Plot3d.showTitle(UTF8ToString(title)); });
// The bar's word that a frame is drawing, shown or hidden.
EM_JS(void, JsShowDrawing, (int drawing), {
    var word = document.getElementById('drawing');
    if (word) word.hidden = !drawing;
});
// Whether the program waits for typed text (an edit field), for the page's on-screen keyboard.
EM_JS(void, JsTextWanted, (int wanted), { Plot3d.textWanted(wanted); });
EM_JS(int, JsEnglishTexts, (), { return Plot3d.englishTexts ? 1 : 0; });
EM_JS(void, JsWaitForEvent, (int ms),
      { Asyncify.handleSleep(function(wakeUp) { Plot3d.waitForEvent(ms, wakeUp); }); });

namespace {
// The page's events, each [kind, a, b, c]. The page knows them by the names below, line n
// naming kind n, and learns their numbers from them as the screen opens.
enum PageEvent {
    EventKey = 1,    // a: the key (PcKey), b: the character it types, c: the modifiers
    EventScrollLock, // the Scroll Lock key
    EventMove,       // a, b: the pointer on the screen
    EventDown,       // a: the mouse driver's button bit
    EventUp,
    EventRedraw,  // the page wants the screen drawn again
    EventRelease, // the page lost the focus
    EventText,    // a: a character typed without a key (a phone's keyboard, an input method)
};
constexpr const char* PageEventNames = "\nkey\nscrollLock\nmove\ndown\nup\nredraw\nrelease\ntext";
// A key's modifiers, bit n named by line n.
constexpr int ModShift = 1, ModCtrl = 2, ModAlt = 4, ModNumLock = 8;
constexpr const char* ModifierNames = "shift\nctrl\nalt\nnumLock";
constexpr double IdleWaitMs = 1000;
// A busy program gives the page its turn this often; with a part of a row after the last look
// at the clock, the page is held at most about 30 ms.
constexpr double YieldEveryMs = 20;
// The link in the address follows the view once the picture has stood still this long, so
// that the frames of a held key do not each pay for a recipe, its check and a new address (a
// browser also limits how often a page may change its address). The page asks for it at once
// when it copies the link, saves the picture or is left.
constexpr double FollowDelayMs = 200;

struct WebHost {
    bool Open = false;
    ShownScreen Shown;
    double LastYield = 0;
    KeyQueue Keys; // typed, not yet in the BIOS buffer
    HostButtons Buttons;
    std::array<std::uint32_t, 16> Palette{}; // RGBA, as the canvas keeps its pixels
    std::vector<std::uint32_t> Pixels;       // the page on show in those colours
    std::string Title = "plot3d";
    // The program reads typed text exactly when it waits for a keystroke (KeyWait): its other
    // waits ask whether one is there (KeyCheck). The page hears of it when it gets its turn.
    bool TextWanted = false, TextWantedShown = false;
    bool English = false; // the texts in use, as the page's switch last said
    double FollowAt = 0;  // when the link is to follow the view; 0: it follows it
    // The end of the program's last poll; a frame drawing since DrawingNoteMs says so (Drawing).
    double PolledAt = 0;
    bool Drawing = false, DrawingShown = false;
};
WebHost Host;

void OnKey(int key, int codePoint, int mods) {
    if (key <= 0 || key > static_cast<int>(PcKey::PadEnter)) return;
    // A replay takes no keys: Esc stops it, the rest is dropped.
    if (WebReplayRunning()) {
        if (key == static_cast<int>(PcKey::Esc)) WebStopReplay();
        return;
    }
    const KeyModifiers m{(mods & ModShift) != 0, (mods & ModCtrl) != 0, (mods & ModAlt) != 0,
                         (mods & ModNumLock) != 0};
    const BiosKey k = TranslateKey(static_cast<PcKey>(key), m);
    if (!k.Reported) return;
    Keystroke stroke = k.Key;
    if (k.TakesText) {
        const int c = codePoint > 0 ? UnicodeToCp866(static_cast<char32_t>(codePoint)) : -1;
        stroke.Char = c > 0 ? static_cast<std::uint8_t>(c) : 0;
    }
    Host.Keys.Add(stroke);
}

// A character typed without a key is the keystroke that types it on a US keyboard; one the
// screen's characters do not hold is dropped.
void OnText(int codePoint) {
    if (WebReplayRunning() || codePoint < ' ' || codePoint == 0x7F) return;
    const int c = UnicodeToCp866(static_cast<char32_t>(codePoint));
    if (c > 0) Host.Keys.Add(TypedKeystroke(static_cast<char>(c)));
}

// The view may have changed: the link follows it when it has stood still a while.
void FollowLater() {
    Host.FollowAt = emscripten_get_now() + FollowDelayMs;
}

// The link follows the view, unless a frame is being drawn or a replay runs.
void FollowNow() {
    if (WebFollowView()) Host.FollowAt = 0;
}

// Takes in the page's events; true when there were any.
bool TakeEvents() {
    static int buffer[4 * 256];
    bool any = false;
    for (;;) {
        const int n = JsTakeEvents(buffer, 256);
        for (int i = 0; i < n; ++i) {
            const int* e = buffer + 4 * i;
            // A replay holds the pointer and the buttons: the page's are dropped meanwhile.
            if (WebReplayRunning() && e[0] != EventKey && e[0] != EventRedraw) continue;
            switch (e[0]) {
            case EventKey: OnKey(e[1], e[2], e[3]); break;
            case EventText: OnText(e[1]); break;
            case EventScrollLock: BiosToggleScrollLock(); break;
            case EventMove: ReportPointer(e[1], e[2]); break;
            case EventDown:
            case EventUp:
                Host.Buttons.Change(static_cast<std::uint16_t>(e[1]), e[0] == EventDown);
                break;
            case EventRedraw: Host.Shown.Stale = true; break;
            // The page lost the focus (a blur, a hidden page): every button goes up. Keys
            // repeat by the page's own events, which stop with it.
            case EventRelease: Host.Buttons.ReleaseAll(); break;
            default: break;
            }
        }
        any |= n > 0;
        if (n < 256) {
            if (any) FollowLater();
            Host.Keys.Deliver();
            return any;
        }
    }
}

void Present() {
    if (std::string title = Host.Drawing ? DrawingTitle() : CurrentWindowTitle();
        title != Host.Title) {
        JsSetTitle(title.c_str());
        Host.Title = std::move(title);
    }
    if (Host.Drawing != Host.DrawingShown) {
        JsShowDrawing(Host.Drawing ? 1 : 0);
        Host.DrawingShown = Host.Drawing;
    }
    if (!Host.Shown.Outdated()) return;
    const Page& page = Graphics.Pages[Graphics.VisualPage];
    Host.Pixels.resize(page.size());
    for (std::size_t i = 0; i < page.size(); ++i) Host.Pixels[i] = Host.Palette[page[i] & 15];
    JsPresent(Host.Pixels.data(), ShownScreen::CursorVisible() ? 1 : 0);
    Host.Shown.Record();
    FollowLater();
}

void Yield(double ms) {
    Present();
    if (Host.TextWanted != Host.TextWantedShown) {
        JsTextWanted(Host.TextWanted ? 1 : 0);
        Host.TextWantedShown = Host.TextWanted;
    }
    // The link in the address and the picture's chunk, once the view stands still; a wait
    // ends in time for it.
    if (Host.FollowAt > 0) {
        const double now = emscripten_get_now();
        if (now >= Host.FollowAt)
            FollowNow();
        else if (ms > 0)
            ms = std::min(ms, std::ceil(Host.FollowAt - now));
    }
    // The windows opened from now on take the texts the page's switch chose.
    if (const bool english = JsEnglishTexts() != 0; english != Host.English) {
        SelectTexts(english ? TextLanguage::English : TextLanguage::Russian);
        Host.English = english;
    }
    JsWaitForEvent(static_cast<int>(ms));
    Host.LastYield = emscripten_get_now();
}
} // namespace

// The page's call, when it copies the link, saves the picture or is left (the program waits
// meanwhile).
extern "C" EMSCRIPTEN_KEEPALIVE void WebFollowViewNow() {
    if (Host.Open && Host.FollowAt > 0) FollowNow();
}

ScreenOpening HostOpenScreen() {
    // The page looks keys up by name: line n names PcKey n.
    std::string names;
    for (int k = 0; k <= static_cast<int>(PcKey::PadEnter); ++k)
        (names += DomKeyCode(static_cast<PcKey>(k))) += '\n';
    JsOpen(names.c_str(), PageEventNames, ModifierNames);
    // Red, green, blue and an opaque alpha, in that order in memory.
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = EgaPalette[i];
        Host.Palette[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    Host.Open = true;
    // The page's "English texts" switch stands in for PLOT3D_LANG.
    // A replay starting takes the recipe's, and sets the switch to them.
    TextLanguage texts = JsEnglishTexts() != 0 ? TextLanguage::English : TextLanguage::Russian;
    WebReplayTexts(texts);
    Host.English = texts == TextLanguage::English;
    SelectTexts(texts);
    Host.Shown.Stale = true;
    Host.LastYield = emscripten_get_now();
    return {true, {}};
}

void HostCloseScreen() {
    Host.Open = false;
}
void HostVisualPageChanged() {}
void HostMovePointer(int, int) {} // a page cannot move the pointer; the driver keeps the place
std::uint16_t HostMouseButtons() {
    return 3;
}

// The formula history, kept in the page's storage between visits (page_storage.js).
EM_JS(int, JsHistorySize, (int limit), { return Plot3d.historySize(limit); });
EM_JS(void, JsHistoryText, (char* into), { Plot3d.historyText(HEAPU8, into); });
EM_JS(void, JsKeepHistory, (const char* text, int size),
      { Plot3d.keepHistory(HEAPU8.subarray(text, text + size)); });

std::string HostLoadHistory(std::size_t limit) {
    const int size = JsHistorySize(static_cast<int>(std::min<std::size_t>(limit, 1 << 20)));
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    JsHistoryText(text.data());
    return text;
}
void HostSaveHistory(const std::string& text) {
    JsKeepHistory(text.data(), static_cast<int>(text.size()));
}
// The page offers its examples in its bar, as links; the formula window offers none.
std::string HostExampleFormulas() {
    return {};
}

void HostPoll(PollKind kind) {
    if (!Host.Open) return;
    Host.TextWanted = kind == PollKind::KeyWait;
    Host.Drawing = false; // the frame, if there was one, is done
    const bool any = TakeEvents();
    const double now = emscripten_get_now();
    Host.PolledAt = now;
    if (WebReplayPoll(kind)) {
        Present();
        if (now - Host.LastYield > YieldEveryMs) Yield(0);
        return;
    }
    // A pasted recipe or link, a dropped file, an address's link: a replay starts (the program
    // ends here to start again); a line pasted where the program waits for text is typed.
    if (kind != PollKind::Flush) {
        for (const char c : WebTakeGiven(Host.TextWanted)) Host.Keys.Add(TypedKeystroke(c));
        Host.Keys.Deliver();
    }
    if (kind == PollKind::Flush) {
        Host.Keys.Forget();
        Host.Buttons.Left.Forget();
        return;
    }
    if (kind == PollKind::Mouse) {
        ReportButtons(Host.Buttons.WordAtPoll(static_cast<std::uint64_t>(now)));
        return;
    }
    if (!any && !BiosKeyWaiting()) {
        // Nothing new while the program waits: give the browser control until an event comes.
        double ms = IdleWaitMs;
        if (Host.Buttons.Left.Down)
            ms = std::max(1.0, static_cast<double>(Host.Buttons.Left.RepeatAt) - now);
        Yield(ms);
    } else {
        Present();
        if (now - Host.LastYield > YieldEveryMs) Yield(0);
    }
    Host.PolledAt = emscripten_get_now(); // after the wait
}

void HostDrawingTick() {
    if (!Host.Open) return;
    Host.TextWanted = false;
    const double now = emscripten_get_now();
    if (now - Host.LastYield < YieldEveryMs) return;
    Host.Drawing = now - Host.PolledAt >= DrawingNoteMs;
    TakeEvents();
    Yield(0);
}
