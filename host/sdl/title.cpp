// The window's title: the view it shows, a note for two seconds (where F12 put the picture, what
// became of a paste or a replay), or the word that a frame is drawing.
#include <clocale>
#include <ctime>
#include <string>

#include "host/sdl/sdl_host.h"
#include "host/title.h"
#include "picture/save_picture.h"

namespace {
constexpr std::uint64_t NoteMs = 2000;
} // namespace

void ShowNote(const std::string& words) {
    Host.Note = words;
    Host.NoteUntil = SDL_GetTicks64() + NoteMs;
}

void SaveShownPicture() {
    ShowNote(SavePicture(Graphics.Pages[Graphics.VisualPage], std::time(nullptr)));
}

void UpdateTitle(std::uint64_t now) {
    std::string title = now < Host.NoteUntil ? NoteTitle(Host.Note)
                        : Host.Drawing       ? DrawingTitle()
                                             : CurrentWindowTitle();
    if (title == Host.Title) return;
    // X11 converts the title through the C library's character type, and the program runs in
    // the "C" locale, where the dash is no character: for this call the type is UTF-8.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current ? current : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_SetWindowTitle(Host.Window, title.c_str());
    std::setlocale(LC_CTYPE, previous.c_str());
    Host.Title = std::move(title);
}
