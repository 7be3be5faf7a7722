// The replay session of the desktop window: a recipe given to the window started afresh in it and
// fed at the program's polls, the window answering meanwhile.
#include "host/sdl/replay.h"

#include <string>

#include "host/sdl/quit_signal.h"
#include "host/sdl/sdl_host.h"
#include "recipe/replay_feed.h"

namespace {
constexpr std::uint64_t TickMs = 10;

struct DesktopReplay {
    ReplaySession Session;
    std::uint64_t LastTick = 0;
};
DesktopReplay Replay;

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
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && ReplaySessionStop(Replay.Session))
                ShowNote("replay stopped");
            break;
        case SDL_DROPFILE: SDL_free(e.drop.file); break;
        default: break;
        }
    }
    ShowPageWhenOutdated(SDL_GetTicks64());
    if (Host.QuitRequested || QuitSignalled) ReplaySessionStop(Replay.Session);
    QuitIfAsked();
}
} // namespace

// Ends the program in an orderly way, to start it again with the recipe.
void StartReplay(const Recipe& recipe) {
    ReplayGiven(Replay.Session, recipe);
    Host.QuitRequested = true;
}

bool ReplayPoll(PollKind kind) {
    if (!Replay.Session.Running) return false;
    PumpEvents();
    std::string outcome;
    if (ReplaySessionPoll(Replay.Session, kind, outcome)) return true;
    if (!outcome.empty()) {
        ShowNote(outcome);
        Host.Shown.Stale = true;
    }
    return false;
}

bool ReplayDrawingTick() {
    DesktopReplay& r = Replay;
    if (!r.Session.Running) return false;
    const std::uint64_t now = SDL_GetTicks64();
    if (now - r.LastTick >= TickMs) {
        r.LastTick = now;
        PumpEvents();
    }
    return true;
}

bool RestartForReplay() {
    if (!ReplaySessionRestart(Replay.Session)) return false;
    Host.Keys.Forget();
    Host.Pending = PendingKey{};
    return true;
}

bool ReplayRestarting() {
    return ReplaySessionRestarting(Replay.Session);
}
