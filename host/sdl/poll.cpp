// The program's polls: the window's events taken in, the page shown, and the sleep while the
// program waits.
#include <algorithm>
#include <cstdint>

#include "host/sdl/quit_signal.h"
#include "host/sdl/replay.h"
#include "host/sdl/sdl_host.h"
#include "host/title.h"
#include "input/reports.h"
#include "picture/save_picture.h"
#include "shell/host.h"

namespace {
constexpr std::uint64_t TickMs = 10;
// No wait: events are only taken in.
constexpr int NoWait = 0;
// A wait until the next event, however long.
constexpr int UntilAnEvent = -1;
// How often the GL child's answer, and the pictures folder's lookup, are looked for while the
// program waits.
constexpr std::uint64_t AnswerCheckMs = 20;

// The window has lost the keyboard: a button held meanwhile may be let go where the window
// never hears of it, so every button counts as released.
void ReleaseButtons() {
    Host.Buttons.ReleaseAll();
    Host.LastWord = 0;
    Host.News = true;
}

// Takes in the window's events; with a wait (`waitMs` milliseconds, or UntilAnEvent) only once
// one has come. True when there were any.
bool HandleEvents(int waitMs) {
    bool any = false;
    SDL_Event e;
    if (waitMs != NoWait && SDL_WaitEventTimeout(nullptr, waitMs) == 0) return false;
    while (SDL_PollEvent(&e)) {
        any = true;
        switch (e.type) {
        case SDL_QUIT: Host.QuitRequested = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Host.QuitRequested = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseButtons();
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
        case SDL_MOUSEWHEEL: OnWheel(e.wheel); break;
        default: break;
        }
    }
    FlushPendingKey();
    Host.Keys.Deliver();
    if (any) Host.News = true;
    return any;
}

// Whether the button word of the next mouse poll differs from the last one reported: a press
// not reported yet, a release, a change of the other buttons.
bool ButtonWordWillChange() {
    const HostButtons& b = Host.Buttons;
    return b.Left.Presses > 0 || ((Host.LastWord & 1) && !b.Left.Down) ||
           b.Others != (Host.LastWord & ~1u);
}

// How long the program may sleep while it waits: until the next thing that is timed (the page
// left to show at the next frame time, the held button's next repeat while the program reads
// the mouse, the end of the title's message, the GL child's answer, the end of the pictures
// folder's lookup), or until an event when nothing is.
int IdleWait(std::uint64_t now, bool deferred, bool mouseRead) {
    std::uint64_t until = UINT64_MAX;
    if (deferred) until = now + Host.FrameMs;
    if (mouseRead && Host.Buttons.Left.Down)
        until = std::min(until, std::max(Host.Buttons.Left.RepeatAt, now));
    if (now < Host.NoteUntil) until = std::min(until, Host.NoteUntil);
    if (Host.Gl == GlKind::Asking || PicturesFolderLookupRunning())
        until = std::min(until, now + AnswerCheckMs);
    if (until == UINT64_MAX) return UntilAnEvent;
    return static_cast<int>(std::clamp<std::uint64_t>(until - now, 1, 1u << 30));
}

} // namespace

void QuitIfAsked() {
    if (Host.QuitRequested || QuitSignalled) {
        Host.QuitRequested = false;
        QuitSignalled = 0;
        throw HostQuit{};
    }
}

void HostPoll(PollKind kind) {
    if (!Host.Open || ReplayPoll(kind)) return;
    if (kind == PollKind::KeyWait || kind == PollKind::KeyCheck)
        Host.TextWanted = kind == PollKind::KeyWait;
    HandleEvents(NoWait);
    const std::uint64_t now = SDL_GetTicks64();
    Host.PolledAt = now;
    Host.Drawing = false; // the frame, if there was one, is done
    bool deferred = ShowPageWhenOutdated(now) == Showing::Deferred;
    QuitIfAsked();
    if (kind == PollKind::Flush) {
        Host.Keys.Forget();
        Host.Buttons.Left.Forget();
        return;
    }
    if (kind == PollKind::Mouse) {
        const std::uint16_t word = Host.Buttons.WordAtPoll(now);
        if (word != Host.LastWord) Host.News = true;
        Host.LastWord = word;
        Host.MouseRead = true;
        ReportButtons(word);
        return;
    }
    // The program asks for keys in a loop and reads the rest of its state (the mouse) around
    // these calls, some of it before the call and acted on after it. So it sleeps only once a
    // whole turn of its loop has passed with nothing new: no event, no new button word, and none
    // due at its next mouse poll.
    const bool mouseRead = Host.MouseRead;
    const bool news = Host.News || (mouseRead && ButtonWordWillChange()) || BiosKeyWaiting();
    Host.News = false;
    Host.MouseRead = false;
    if (!news) {
        // Nothing new while the program waits: sleep until something happens.
        if (HandleEvents(IdleWait(now, deferred, mouseRead))) {
            ShowPageWhenOutdated(SDL_GetTicks64());
            QuitIfAsked();
        }
    }
    Host.LastTick = now;
    Host.PolledAt = SDL_GetTicks64(); // after the wait
}

void HostDrawingTick() {
    if (!Host.Open || ReplayDrawingTick()) return;
    const std::uint64_t now = SDL_GetTicks64();
    if (now - Host.LastTick < TickMs) return;
    Host.LastTick = now;
    Host.Drawing = now - Host.PolledAt >= DrawingNoteMs;
    HandleEvents(NoWait);
    ShowPageWhenOutdated(now);
    QuitIfAsked();
}
