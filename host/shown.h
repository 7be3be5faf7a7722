// What a host's screen shows at present, so that it shows the visual page again only when
// the page, its contents or the cursor have changed (or the window asks for it).
#pragma once

#include <cstdint>

#include "input/mouse.h"
#include "shell/graphics.h"

struct ShownScreen {
    int Page = -1;
    std::uint32_t Changes = 0;
    bool Cursor = false;
    bool Stale = true; // the window was resized, exposed or newly opened

    static bool CursorVisible() { return MouseCursorShown(); }
    bool Outdated() const {
        const int page = Graphics.VisualPage;
        return Stale || page != Page || Graphics.Changes[page] != Changes ||
               CursorVisible() != Cursor;
    }
    void Record() {
        Page = Graphics.VisualPage;
        Changes = Graphics.Changes[Page];
        Cursor = CursorVisible();
        Stale = false;
    }
};
