// The recorder: the recipe of what the program shows, kept as the program acts on its input.
// It holds what a replay on the scripted host needs to give the same page, not the raw
// events: the keystrokes the program looked at or took (not those a flush dropped), Scroll
// Lock presses, and the pointer only where it changes the picture or places a click. Every
// reset of the view starts the recipe again.
//
// The replay (host/scripted/replay.h) hands out one action at each poll for a keystroke, as the
// scripted host does; the recorder keeps what the replay's mouse driver would hold, and writes
// the pointer down wherever the program would act otherwise on it than on the real one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/keycodes.h"
#include "recipe/recipe.h"

struct RecorderRecord {
    bool Running = false; // a reset of the view has been made: there is a recipe
    std::string Formula;
    TextLanguage Texts = TextLanguage::Russian; // in place at the reset
    std::vector<RecipeStep> Steps;
    std::size_t Actions = 0;
    // What the replay's mouse driver holds after the steps so far.
    int X = 320, Y = 100;
    std::uint16_t Buttons = 0;
    bool HeadSeen = false;          // the keystroke first in the buffer is already in the recipe
    bool FormulaWindowOpen = false; // the formula window reads a formula
    bool Ended = false;             // the program ended of itself (Exit): no view, no recipe
};
extern RecorderRecord Recorder;

void ResetRecorder(); // nothing recorded, as the program loads

// The recipe of the page on show (its Check not filled in); none before the first formula,
// once the program has ended, when it would be longer than a reader takes (recipe/format.h),
// or when the texts were switched since the reset (the page may show both; the next reset starts a
// recipe again).
std::optional<Recipe> CurrentRecipe();

// Marks the formula window open while it lives (the formula window holds one): a host may
// then type a pasted line into it.
struct FormulaWindowMark {
    FormulaWindowMark() { Recorder.FormulaWindowOpen = true; }
    ~FormulaWindowMark() { Recorder.FormulaWindowOpen = false; }
    FormulaWindowMark(const FormulaWindowMark&) = delete;
    FormulaWindowMark& operator=(const FormulaWindowMark&) = delete;
};

// The hooks, one line each where the program acts on its input.
void RecordProgramEnded();                                      // the program ends of itself
void RecordViewReset();                                         // the frame cycle resets the view
bool RecordKeySeen(bool waiting);                               // a key check; returns `waiting`
Keystroke RecordKeyTaken(Keystroke key);                        // a keystroke read; returns it
void RecordFlush();                                             // the keyboard is flushed
void RecordScrollLockPress();                                   // the Scroll Lock key
void RecordPointerMoved(int x, int y);                          // the program moves the pointer
void RecordCommandPointer(int x, int y, std::uint16_t buttons); // the command wait reads it
void RecordHelpPointer(int x, int y); // the Help window read it, and no key is waiting
// The formula window's recall keys (Up, Down) stand on the formulas typed before, which a
// replay does not have: the key taken last leaves the recipe, and what a recall put in the
// field goes in as typed, `erased` Backspaces and then `text`.
void RecordKeyUndone();
// A replay that ended on its check: the recipe of what it shows is the recipe replayed (its
// steps as the reader joined them), whatever steps the run itself would have kept.
void RecordReplayed(const Recipe& recipe);
void RecordFieldRetyped(std::size_t erased, const std::string& text);
