// Recipes in the desktop window: the clipboard, dropped files and the replay fed at the polls.
#include "host/sdl/replay.h"

#include <cstdio>
#include <string>
#include <vector>

#include "formula/history.h"
#include "host/sdl/quit_signal.h"
#include "host/sdl/sdl_host.h"
#include "input/keycodes.h"
#include "input/reports.h"
#include "recipe/format.h"
#include "recipe/given.h"
#include "recipe/png_recipe.h"
#include "recipe/recorder.h"
#include "recipe/replay_feed.h"
#include "shell/shell.h"
#include "texts/texts.h"

namespace {
constexpr std::uint64_t NoteMs = 2000;
constexpr std::uint64_t TickMs = 10;

struct DesktopReplay {
    bool Restarting = false; // the program ends to start again for the replay
    bool Running = false;
    ReplayFeed Feed;
    std::uint64_t LastTick = 0;
};
DesktopReplay Replay;

// A new note replaces the one showing and starts its time again: set at tick 5000, it stays until
// 7000.
void Note(const std::string& words) {
    Host.Note = words;
    Host.NoteUntil = SDL_GetTicks64() + NoteMs;
}

// Ends the program in an orderly way, to start it again with the recipe.
void StartReplay(const Recipe& recipe) {
    // Built afresh and moved in whole, so nothing of an earlier replay, such as its LastTick,
    // carries over.
    DesktopReplay r;
    r.Feed = FeedOf(recipe);
    r.Restarting = true;
    Replay = std::move(r);
    Host.QuitRequested = true;
}

// What the window was given: a recipe replays, a line is typed where the program waits for
// text, anything else is told in the title.
void TakeGiven(const std::string& bytes, GivenFrom from, const std::string& name) {
    const GivenReading given = ReadGiven(bytes, from, name);
    switch (given.What) {
    case GivenReading::Kind::Recipe: StartReplay(given.Replay); break;
    case GivenReading::Kind::Line:
        if (!Host.TextWanted) {
            Note("no recipe in the clipboard");
            break;
        }
        // Typed as on the keyboard: the field takes what it accepts, up to its limit.
        for (const char c : given.Line) Host.Keys.Add(TypedKeystroke(c));
        break;
    case GivenReading::Kind::Reason: Note(given.Reason); break;
    }
}

void Finish() {
    DesktopReplay& r = Replay;
    r.Running = false;
    FormulaHistory.Kept = true;
    Note(FeedFinished(r.Feed));
    Host.Shown.Stale = true;
}

// The window's events while a replay runs: it keeps answering, closing it ends the program,
// Esc stops the replay; the rest of the input waits for the replay's end, and is dropped.
void PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: Host.QuitRequested = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Host.QuitRequested = true;
            Host.Shown.Stale = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                Replay.Running = false;
                FormulaHistory.Kept = true;
                Note("replay stopped");
            }
            break;
        case SDL_DROPFILE: SDL_free(e.drop.file); break;
        default: break;
        }
    }
    ShowPageWhenOutdated(SDL_GetTicks64());
    if (Host.QuitRequested || QuitSignalled) {
        Replay.Running = false;
        FormulaHistory.Kept = true;
    }
    QuitIfAsked();
}
} // namespace

bool RecipeKey(const SDL_KeyboardEvent& e) {
    const bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0; // as pressed, not as now
    const SDL_Scancode s = e.keysym.scancode;
    if (!ctrl || (s != SDL_SCANCODE_C && s != SDL_SCANCODE_V)) return false;
    if (e.repeat) return true;
    if (s == SDL_SCANCODE_C) {
        const std::string text =
            ShownRecipeText(Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)]);
        if (text.empty())
            Note("no recipe yet");
        else
            Note(SDL_SetClipboardText(text.c_str()) == 0 ? "recipe copied"
                                                         : "the recipe could not be copied");
        return true;
    }
    char* clip = SDL_GetClipboardText();
    const std::string text = clip ? clip : "";
    SDL_free(clip);
    TakeGiven(text, GivenFrom::Clipboard, "the clipboard");
    return true;
}

void DropRecipeFile(const char* path) {
    std::string bytes;
    FILE* f = std::fopen(path, "rb");
    if (f) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() <= MaxRecipeFileBytes)
            bytes.append(buf, n);
        std::fclose(f);
    }
    const std::string name = std::string(path).substr(std::string(path).find_last_of('/') + 1);
    if (!f || bytes.size() > MaxRecipeFileBytes) {
        Note(name + ": cannot be read");
        return;
    }
    TakeGiven(bytes, GivenFrom::Drop, name);
}

// False hands the poll back to the ordinary host, as does the poll that finds the feed at its end.
bool ReplayPoll(PollKind kind) {
    DesktopReplay& r = Replay;
    if (!r.Running) return false;
    PumpEvents();
    if (!r.Running) return false;
    if (FeedPoll(r.Feed, kind)) return true;
    Finish();
    return false;
}

bool ReplayDrawingTick() {
    DesktopReplay& r = Replay;
    if (!r.Running) return false;
    const std::uint64_t now = SDL_GetTicks64();
    // Drawing ticks may come thick and fast: after a pump at 1000, one at 1006 is skipped and one
    // at 1010 pumps.
    if (now - r.LastTick >= TickMs) {
        r.LastTick = now;
        PumpEvents();
    }
    return true;
}

namespace {
// The program ended on an action of the replay: a recipe never ends the program that opens
// it, which starts again to stop before that action.
bool EndedInReplay() {
    return Replay.Running && Recorder.Ended;
}
} // namespace

bool RestartForReplay() {
    DesktopReplay& r = Replay;
    if (!r.Restarting && !(EndedInReplay() && FeedStopBeforeEnd(r.Feed))) return false;
    r.Restarting = false;
    r.Running = true;
    ResetProgramState();
    FormulaHistory.Kept = false; // what the replay types is not the user's
    SelectTexts(r.Feed.Texts);   // the recipe's, from now on
    Host.Keys.Forget();
    Host.Pending = PendingKey{};
    return true;
}

bool ReplayRestarting() {
    return Replay.Restarting || EndedInReplay();
}
