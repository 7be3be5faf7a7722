// The window's title (the page's title on the web): the formula in force, which the picture does
// not show once its window closes, and whether Scroll mode is on, which only a keyboard's Scroll
// Lock light would tell.
#pragma once

#include <string>
#include <string_view>

#include "formula/formula.h"
#include "input/keyboard.h"

// "plot3d" while no formula is in force, then "plot3d — " and the formula as it was typed,
// and " — Scroll" while Scroll mode is on.
inline std::string WindowTitle(bool formulaInForce, std::string_view formula, bool scroll) {
    std::string title = "plot3d";
    if (formulaInForce) (title += " \u2014 ") += formula;
    if (scroll) title += " \u2014 Scroll";
    return title;
}

// A passing word (a picture saved, or why not) in place of the rest.
inline std::string NoteTitle(std::string_view note) {
    return std::string("plot3d \u2014 ").append(note);
}

inline std::string CurrentWindowTitle() {
    return WindowTitle(FormulaInForce(), FormulaText, ScrollLockOn());
}
