// The pieces the modal windows are made of: the white area with its frame and title, blanked
// character cells, and the one-line edit field in which text is typed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Draws a window over what is on the page: the area filled white (the device's standing
// fill), the frame 3 pixels inside it and the title at (titleX, top + 8), both black. The
// drawing colour is left at 0 for the window's own texts.
void DrawWindow(int left, int top, int right, int bottom, int titleX, std::string_view title);

// One character in the drawing colour, its cell at (x, y).
void DrawCharacter(int x, int y, char c);

// Paints `cells` character cells from (x, y) white again with the full block, and leaves the
// drawing colour at 0.
void BlankCells(int x, int y, int cells = 1);

// The character codes an edit field takes.
struct CharSet {
    std::array<bool, 256> Has{};
    constexpr bool Contains(std::uint8_t c) const { return Has[c]; }
};
constexpr CharSet CharRange(std::uint8_t from, std::uint8_t to) {
    CharSet set;
    for (int c = from; c <= to; ++c) set.Has[static_cast<std::size_t>(c)] = true;
    return set;
}
constexpr CharSet CharsOf(std::string_view chars) {
    CharSet set;
    for (const char c : chars) set.Has[static_cast<unsigned char>(c)] = true;
    return set;
}

// Reads character codes until Enter or Esc. A code of `accepted` is drawn in the drawing
// colour (black in a window) in the next cell, (x + 8 * its index, y), and appended to `text`
// while fewer than `maxLength` are typed; Backspace takes the last one back and blanks its
// cell; every other code is ignored. `text` starts empty. True for Enter, false for Esc.
bool EditField(int x, int y, const CharSet& accepted, std::size_t maxLength, std::string& text);
// The same with earlier entries to recall (`recall`, oldest first): Up shows the entry before
// the one shown, newest first, Down the one after it, and past the newest what was being typed;
// the field then goes on from the text shown. Only Up and Down with character code 0 recall
// (the keypad's 8 and 2 type digits with Num Lock on).
bool EditField(int x, int y, const CharSet& accepted, std::size_t maxLength, std::string& text,
               const std::vector<std::string>& recall);
