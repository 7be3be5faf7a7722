// The web page's recipes: the link that follows the view, the picture's chunk, what was given.
#include "host/web/web_recipe.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formula/history.h"
#include "input/keycodes.h"
#include "input/reports.h"
#include "recipe/format.h"
#include "recipe/given.h"
#include "recipe/link.h"
#include "recipe/page_check.h"
#include "recipe/png_chunks.h"
#include "recipe/recorder.h"
#include "recipe/replay_feed.h"
#include "shell/graphics.h"
#include "shell/shell.h"

// The page's side: see host/web/shell.html. What it was given waits there, of a kind (1 a
// pasted text, 2 a dropped file's bytes, 3 the address's fragment) and a size, until taken.
EM_JS(int, JsGivenKind, (), { return Plot3d.givenKind(); });
EM_JS(int, JsGivenSize, (), { return Plot3d.givenSize(); });
EM_JS(void, JsTakeGiven, (char* into), { Plot3d.takeGiven(HEAPU8, into); }); // the current view
// The slice copies the chunk, so the page's bytes outlive the C++ string they came from.
EM_JS(void, JsRecipeShown, (const char* fragment, const char* chunk, int size),
      { Plot3d.recipeShown(UTF8ToString(fragment), HEAPU8.slice(chunk, chunk + size)); });
EM_JS(void, JsNote, (const char* words), { Plot3d.note(UTF8ToString(words)); });
EM_JS(void, JsEnglishSwitch, (int on), { Plot3d.setEnglish(!!on); });

namespace {
constexpr int GivenText = 1, GivenFile = 2, GivenFragment = 3;

// Restarting holds from StartReplay until the new run opens its screen, Running from then on; the
// two are never true together.
struct WebReplayRecord {
    bool Restarting = false;
    bool Running = false;
    ReplayFeed Feed;
    std::string Fragment; // the link last told to the page
};
WebReplayRecord Replay;

// Does not return. The record must be in place before the throw, since the next run finds its
// replay there; the fragment is carried over so that an unchanged link is not told again.
void StartReplay(const Recipe& recipe) {
    WebReplayRecord r;
    r.Feed = FeedOf(recipe);
    r.Restarting = true;
    r.Fragment = Replay.Fragment;
    Replay = std::move(r);
    throw HostQuit{};
}

} // namespace

bool WebReplayRunning() {
    return Replay.Running;
}

void WebStopReplay() {
    if (!Replay.Running) return;
    Replay.Running = false;
    FormulaHistory.Kept = true;
    JsNote("replay stopped");
}

bool WebReplayPoll(PollKind kind) {
    WebReplayRecord& r = Replay;
    if (!r.Running) return false;
    if (FeedPoll(r.Feed, kind)) return true;
    r.Running = false;
    FormulaHistory.Kept = true;
    JsNote(FeedFinished(r.Feed).c_str());
    return false;
}

std::string WebTakeGiven(bool textWanted) {
    const int kind = JsGivenKind();
    if (kind == 0) return {};
    const auto size = static_cast<std::size_t>(JsGivenSize());
    const std::size_t bound = kind == GivenFile       ? MaxRecipeFileBytes
                              : kind == GivenFragment ? MaxLinkFragment
                                                      : MaxLinkFragment + 4096;
    if (size > bound) {
        JsTakeGiven(nullptr);
        JsNote(kind == GivenFile ? "the file is too long to hold a recipe"
                                 : "too long to be a recipe or a link");
        return {};
    }
    std::string bytes(size, '\0');
    JsTakeGiven(bytes.data());
    const GivenReading given = kind == GivenFile ? ReadGiven(bytes, GivenFrom::Drop, "the file")
                               : kind == GivenFragment
                                   ? ReadGiven(bytes, GivenFrom::Fragment, "the link")
                                   : ReadGiven(bytes, GivenFrom::Clipboard, "what was pasted");
    switch (given.What) {
    case GivenReading::Kind::Recipe: StartReplay(given.Replay); break;
    case GivenReading::Kind::Line:
        // Typed where the program waits for text; the field takes what it accepts.
        if (textWanted) return given.Line;
        JsNote("no recipe in what was pasted");
        break;
    case GivenReading::Kind::Reason: JsNote(given.Reason.c_str()); break;
    }
    return {};
}

bool WebFollowView() {
    WebReplayRecord& r = Replay;
    // While a frame draws the page on show is the last one, whose link the page has.
    if (r.Running || r.Restarting || Graphics.ActivePage != Graphics.VisualPage) return false;
    // Without a recipe the fragment and chunk stay empty, and the page is told that once.
    std::optional<Recipe> recipe = CurrentRecipe();
    std::string fragment, chunk;
    if (recipe) {
        recipe->Check = PageCheck(VisualPageData());
        const std::string text = WriteRecipe(*recipe);
        fragment = RecipeFragment(text);
        // Compared before the chunk is built, which an unchanged link does not need.
        if (fragment == r.Fragment) return true;
        chunk = RecipeChunk(text);
    }
    if (fragment == r.Fragment) return true;
    r.Fragment = fragment;
    JsRecipeShown(fragment.c_str(), chunk.data(), static_cast<int>(chunk.size()));
    return true;
}

bool WebRestartForReplay() {
    WebReplayRecord& r = Replay;
    // The program ended on an action of the replay: a recipe never ends the program that
    // opens it, which starts again to stop before that action.
    if (!r.Restarting && r.Running && Recorder.Ended && FeedStopBeforeEnd(r.Feed)) {
        r.Restarting = true;
        r.Running = false;
    }
    if (!r.Restarting) return false;
    ResetProgramState();
    return true;
}

bool WebReplayTexts(TextLanguage& texts) {
    WebReplayRecord& r = Replay;
    if (!r.Restarting) return false;
    r.Restarting = false;
    r.Running = true;
    FormulaHistory.Kept = false; // what the replay types is not the user's
    texts = r.Feed.Texts;
    JsEnglishSwitch(texts == TextLanguage::English ? 1 : 0);
    return true;
}
