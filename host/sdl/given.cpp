// What the desktop window is given: Ctrl+C copies the recipe on show, Ctrl+V hands on the
// clipboard, and a dropped file is read (a regular file, within the recipe's bound); what they hold
// is read by the one reader (recipe/given) and replayed, typed, or told in the title.
#include <string>

#include "host/regular_file.h"
#include "host/sdl/replay.h"
#include "host/sdl/sdl_host.h"
#include "input/keycodes.h"
#include "input/us_layout.h"
#include "recipe/format.h"
#include "recipe/given.h"
#include "recipe/png_recipe.h"
#include "recipe/recorder.h"
#include "recipe/replay_feed.h"

namespace {
// What the window was given: a recipe replays, a line is typed where the program waits for
// text, anything else is told in the title.
void TakeGiven(const std::string& bytes, GivenFrom from, const std::string& name) {
    const GivenReading given = ReadGiven(bytes, from, name);
    switch (given.What) {
    case GivenReading::Kind::Recipe: StartReplay(given.Replay); break;
    case GivenReading::Kind::Line:
        if (!Host.TextWanted) {
            ShowNote(from == GivenFrom::Drop ? name + ": holds no recipe"
                                             : "no recipe in the clipboard");
            break;
        }
        // Typed as on the keyboard: the field takes what it accepts, up to its limit.
        for (const char c : given.Line) Host.Keys.Add(TypedKeystroke(c));
        break;
    case GivenReading::Kind::Reason: ShowNote(given.Reason); break;
    }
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
            ShowNote("no recipe yet");
        else
            ShowNote(SDL_SetClipboardText(text.c_str()) == 0 ? "recipe copied"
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
    const std::string whole(path);
    const std::string name = whole.substr(whole.find_last_of('/') + 1);
    std::string bytes;
    if (!ReadRegularFile(path, MaxRecipeFileBytes, bytes)) {
        ShowNote(name + ": cannot be read");
        return;
    }
    TakeGiven(bytes, GivenFrom::Drop, name);
}
