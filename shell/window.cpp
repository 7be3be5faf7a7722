// The pieces of the modal windows: the framed white area, blanked cells and the edit field.
#include "shell/window.h"

#include "input/keyboard.h"
#include "input/keycodes.h"
#include "recipe/recorder.h"
#include "shell/graphics.h"

// Builds the windows and their edit field from bars, rectangles and text on the active page. Text
// cells are 8 pixels wide, and the length of the text typed so far gives the next cell. Windows
// are black on white, so the drawing colour is expected to be 0 whenever a character is typed;
// BlankCells switches to 15 and then puts 0 back.
void DrawWindow(int left, int top, int right, int bottom, int titleX, std::string_view title) {
    GraphBar(left, top, right, bottom);
    GraphSetColour(0);
    GraphRectangle(left + 3, top + 3, right - 3, bottom - 3);
    GraphText(titleX, top + 8, title);
}

void DrawCharacter(int x, int y, char c) {
    GraphText(x, y, std::string_view(&c, 1));
}

void BlankCells(int x, int y, int cells) {
    GraphSetColour(15);
    GraphText(x, y, std::string(static_cast<std::size_t>(cells), FullBlock));
    GraphSetColour(0);
}

bool EditField(int x, int y, const CharSet& accepted, std::size_t maxLength, std::string& text) {
    return EditField(x, y, accepted, maxLength, text, {});
}

namespace {
// Shows `shown` in place of `text`, as if it had been typed.
void ReplaceText(int x, int y, const CharSet& accepted, std::size_t maxLength, std::string& text,
                 const std::string& shown) {
    // Taken before the text is cleared, because the recorder is given the old length together with
    // the new text.
    const std::size_t erased = text.size();
    if (!text.empty()) BlankCells(x, y, static_cast<int>(text.size()));
    text.clear();
    for (const char c : shown) {
        if (text.size() == maxLength) break;
        // A refused character takes up no cell, since the position follows the length of the text
        // accepted so far.
        if (!accepted.Contains(static_cast<std::uint8_t>(c))) continue;
        DrawCharacter(x + 8 * static_cast<int>(text.size()), y, c);
        text += c;
    }
    RecordFieldRetyped(erased, text);
}
} // namespace

bool EditField(int x, int y, const CharSet& accepted, std::size_t maxLength, std::string& text,
               const std::vector<std::string>& recall) {
    text.clear();
    // With three entries it starts at 3; Up shows recall[2], and Down returns to 3, the typed
    // text.
    std::size_t shown = recall.size(); // recall.size(): what is being typed
    std::string typed;
    for (;;) {
        const Keystroke key = ReadKeystroke();
        const std::uint8_t code = key.Char;
        if (code == Char::Enter || code == Char::Esc) return code == Char::Enter;
        if (code == 0 && (key.Scan == Scan::Up || key.Scan == Scan::Down)) {
            RecordKeyUndone();
            if (key.Scan == Scan::Up && shown > 0) {
                // Saved only on leaving the typed line, so changes made to a recalled entry are
                // lost on moving to another.
                if (shown == recall.size()) typed = text;
                ReplaceText(x, y, accepted, maxLength, text, recall[--shown]);
            } else if (key.Scan == Scan::Down && shown < recall.size()) {
                ++shown;
                ReplaceText(x, y, accepted, maxLength, text,
                            shown == recall.size() ? typed : recall[shown]);
            }
        } else if (code == Char::Backspace) {
            if (text.empty()) continue;
            text.pop_back();
            // The length after the removal is the index of the removed cell: "ab" at x = 100
            // blanks the cell at 108.
            BlankCells(x + 8 * static_cast<int>(text.size()), y);
        } else if (accepted.Contains(code) && text.size() < maxLength) {
            DrawCharacter(x + 8 * static_cast<int>(text.size()), y, static_cast<char>(code));
            text += static_cast<char>(code);
        }
    }
}
