// Whether a window manager runs on the X display, asked of libX11. Kept apart from the host:
// the X headers define names the key table uses.
#include "host/sdl/window_manager.h"

#include <SDL_syswm.h>

// Every doubt counts as yes: without window details, X11, the library or one of its four functions
// the answer is true, and ToggleFullScreen leaves full screen to SDL.
bool WindowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using RootWindow = Window (*)(Display*);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(x11, "XInternAtom"));
    const auto root = reinterpret_cast<RootWindow>(SDL_LoadFunction(x11, "XDefaultRootWindow"));
    const auto getProperty =
        reinterpret_cast<GetProperty>(SDL_LoadFunction(x11, "XGetWindowProperty"));
    const auto free = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
    bool runs = true;
    if (internAtom && root && getProperty && free) {
        Display* d = info.info.x11.display;
        // True asks only for an existing atom: None means nobody on this server has named it, so
        // no manager has announced itself.
        const Atom check = internAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // A missing property also returns Success, with type None and count 0, so the count
        // decides.
        runs = check != None &&
               getProperty(d, root(d), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
               count == 1;
        // Xlib allocated the data, so XFree must release it, before the library's handle is given
        // up.
        if (data) free(data);
    }
    SDL_UnloadObject(x11);
    return runs;
}
