// The program's polls: the window's events taken in, the page shown, and the sleep while the
// program waits.
#include <algorithm>

#include "host/sdl/quit_signal.h"
#include "host/sdl/replay.h"
#include "host/sdl/sdl_host.h"
#include "input/devices.h"
#include "input/reports.h"
#include "shell/host.h"

namespace {
// The longest sleep while the program waits; any event ends it at once.
constexpr std::uint32_t IdleWaitMs = 50;
constexpr std::uint64_t TickMs = 10;

bool HandleEvents(bool wait, std::uint32_t waitMs) {
    bool any = false;
    SDL_Event e;
    if (wait && SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs)) == 0) return false;
    while (SDL_PollEvent(&e)) {
        any = true;
        switch (e.type) {
        case SDL_QUIT: Host.QuitRequested = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Host.QuitRequested = true;
            Host.Shown.Stale = true;
            break;
        case SDL_KEYDOWN: OnKeyDown(e.key); break;
        case SDL_TEXTINPUT: OnText(e.text.text); break;
        case SDL_MOUSEMOTION: PointerToScreen(e.motion.x, e.motion.y); break;
        case SDL_DROPFILE: DropRecipeFile(e.drop.file), SDL_free(e.drop.file); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            PointerToScreen(e.button.x, e.button.y);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) Host.Buttons.Change(1, down);
            if (e.button.button == SDL_BUTTON_RIGHT) Host.Buttons.Change(2, down);
            if (e.button.button == SDL_BUTTON_MIDDLE) Host.Buttons.Change(4, down);
            break;
        }
        default: break;
        }
    }
    FlushPendingKey();
    Host.Keys.Deliver();
    return any;
}

void QuitIfAsked() {
    if (Host.QuitRequested || QuitSignalled) {
        Host.QuitRequested = false;
        QuitSignalled = 0;
        throw HostQuit{};
    }
}
} // namespace

void HostPoll(PollKind kind) {
    if (!Host.Open || ReplayPoll(kind)) return;
    bool any = HandleEvents(false, 0);
    const std::uint64_t now = SDL_GetTicks64();
    bool deferred = ShowPageWhenOutdated(now) == Showing::Deferred;
    QuitIfAsked();
    if (kind == PollKind::Flush) {
        Host.Keys.Forget();
        Host.Buttons.Left.Forget();
        return;
    }
    if (kind == PollKind::Mouse) {
        ReportButtons(Host.Buttons.WordAtPoll(now));
        return;
    }
    if (!any && !BiosKeyWaiting()) {
        // Nothing new while the program waits: sleep until something happens.
        std::uint64_t ms = IdleWaitMs;
        if (deferred) ms = std::min<std::uint64_t>(ms, Host.FrameMs);
        if (Host.Buttons.Left.Down)
            ms = std::min<std::uint64_t>(
                ms, Host.Buttons.Left.RepeatAt > now ? Host.Buttons.Left.RepeatAt - now : 1);
        if (HandleEvents(true, static_cast<std::uint32_t>(std::max<std::uint64_t>(ms, 1)))) {
            ShowPageWhenOutdated(SDL_GetTicks64());
            QuitIfAsked();
        }
    }
    Host.LastTick = now;
}

void HostDrawingTick() {
    if (!Host.Open || ReplayDrawingTick()) return;
    const std::uint64_t now = SDL_GetTicks64();
    if (now - Host.LastTick < TickMs) return;
    Host.LastTick = now;
    HandleEvents(false, 0);
    ShowPageWhenOutdated(now);
    QuitIfAsked();
}
