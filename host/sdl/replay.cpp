#include "host/sdl/replay.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/sdl/quit_signal.h"
#include "host/sdl/sdl_host.h"
#include "input/keycodes.h"
#include "input/reports.h"
#include "recipe/format.h"
#include "recipe/link.h"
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

void Note(const std::string& words) {
    Host.Note = words;
    Host.NoteUntil = SDL_GetTicks64() + NoteMs;
}

// Ends the program in an orderly way, to start it again with the recipe.
void StartReplay(const Recipe& recipe) {
    DesktopReplay r;
    r.Feed = FeedOf(recipe);
    r.Restarting = true;
    Replay = std::move(r);
    Host.QuitRequested = true;
}

bool ReplayText(const std::string& text, const char* from) {
    Recipe recipe;
    std::string why;
    if (!ParseRecipe(text, recipe, why)) {
        Note(std::string(from) + ": " + why);
        return false;
    }
    StartReplay(recipe);
    return true;
}

void Finish() {
    DesktopReplay& r = Replay;
    r.Running = false;
    Note(FeedMatches(r.Feed) ? "replayed" : "diverged");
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
                Note("replay stopped");
            }
            break;
        case SDL_DROPFILE: SDL_free(e.drop.file); break;
        default: break;
        }
    }
    ShowPageWhenOutdated(SDL_GetTicks64());
    if (Host.QuitRequested || QuitSignalled) Replay.Running = false;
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
    // A link (the web page's address) holds a recipe in its fragment.
    const std::size_t a = text.find_first_not_of(" \t\r\n");
    const std::string link = a == std::string::npos
                                 ? std::string()
                                 : text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
    std::string linked, why;
    if (text.rfind("plot3d ", 0) == 0) {
        ReplayText(text, "the clipboard");
    } else if (link.find_first_of(" \t\r\n") == std::string::npos &&
               link.find("#r1.") != std::string::npos) {
        if (RecipeTextOfLink(link, linked, why))
            ReplayText(linked, "the link");
        else
            Note("the link: " + why);
    } else if (Recorder.FormulaWindowOpen) {
        // Typed as on the keyboard: the window takes what it accepts, up to its limit.
        for (const char c : text.substr(0, text.find_first_of("\r\n")))
            if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                Host.Keys.Add(TypedKeystroke(c));
    } else {
        Note("no recipe in the clipboard");
    }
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
    std::string text, why;
    if (LooksLikePng(bytes)) {
        if (!PngRecipeText(bytes, text, why)) {
            Note(name + ": " + why);
            return;
        }
    } else {
        text = std::move(bytes);
    }
    ReplayText(text, name.c_str());
}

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
    if (now - r.LastTick >= TickMs) {
        r.LastTick = now;
        PumpEvents();
    }
    return true;
}

bool RestartForReplay() {
    DesktopReplay& r = Replay;
    if (!r.Restarting) return false;
    r.Restarting = false;
    r.Running = true;
    ResetProgramState();
    SelectTexts(r.Feed.Texts); // the recipe's, from now on
    Host.Keys.Forget();
    Host.Pending = PendingKey{};
    return true;
}

bool ReplayRestarting() {
    return Replay.Restarting;
}
