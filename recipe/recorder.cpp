// The recorder: the hooks where the program takes its input, kept as the recipe's actions.
#include "recipe/recorder.h"

#include "dialogs/dialogs.h"
#include "formula/formula.h"
#include "input/devices.h"
#include "input/keyboard.h"
#include "input/reports.h"
#include "input/us_layout.h"
#include "recipe/format.h"
#include "shell/shell_state.h"

RecorderRecord Recorder;

namespace {

// The step that lets the replay's button go. The replay takes it at a round of its own, where
// the real program took none: it must not show or hide the menu bar. With the bar shown the
// pointer is where it was (on the menu line, or in the Help window that a menu click opened);
// with the bar hidden, a pointer on the menu line would show it, and line 8 does nothing.
RecipeStep Release() {
    const RecorderRecord& r = Recorder;
    return MouseStep(r.X, !ShellState.MenuShown && r.Y < MenuBarLine ? MenuBarLine : r.Y, 0);
}

void Emit(const RecipeStep& step) {
    RecorderRecord& r = Recorder;
    if (!r.Running) return;
    if (step.What == RecipeStep::Kind::Mouse) {
        r.X = step.X;
        r.Y = step.Y;
        r.Buttons = step.Buttons;
    } else if (r.Buttons == 1) {
        // The replay's button is still down from the last click: let it go first, or the
        // command wait would click again at this step.
        const RecipeStep release = Release();
        AppendStep(r.Steps, release);
        ++r.Actions;
        r.Y = release.Y;
        r.Buttons = 0;
    }
    AppendStep(r.Steps, step);
    r.Actions += step.Count;
}

// A keystroke. The command wait may read the pointer in the same round, right after the key
// (after a key that does nothing, or one that closed the Help window): where the replay's
// pointer would show or hide the menu bar there and the real one would not, the real place
// goes first. A window that reads the pointer before the keys sees the key first all the same.
void EmitKey(Keystroke k) {
    const RecorderRecord& r = Recorder;
    const int y = Mouse.Installed ? Mouse.Y : RestingPointerY;
    if (r.Running && MenuBarToggles(r.Y) && !MenuBarToggles(y))
        Emit(MouseStep(Mouse.Installed ? Mouse.X : RestingPointerX, y, 0));
    Emit(KeyStep(k));
}
} // namespace

void ResetRecorder() {
    Recorder = RecorderRecord{};
}

std::optional<Recipe> CurrentRecipe() {
    const RecorderRecord& r = Recorder;
    if (!r.Running || r.Ended || SelectedTexts() != r.Texts) return std::nullopt;
    Recipe recipe{r.Formula, r.Steps, 0, r.Texts};
    if (r.Buttons == 1) AppendStep(recipe.Steps, Release());
    // A session that long without a reset has a recipe no reader would take.
    if (ActionCount(recipe) > MaxRecipeActions || WriteRecipe(recipe).size() > MaxRecipeBytes)
        return std::nullopt;
    return recipe;
}

void RecordReplayed(const Recipe& recipe) {
    RecorderRecord& r = Recorder;
    if (!r.Running) return;
    r.Formula = recipe.Formula;
    r.Texts = recipe.Texts;
    r.Steps = recipe.Steps;
    r.Actions = ActionCount(recipe);
    // What the replay's mouse driver holds after these steps: the last pointer they give.
    r.X = RestingPointerX;
    r.Y = RestingPointerY;
    r.Buttons = 0;
    for (const RecipeStep& step : recipe.Steps)
        if (step.What == RecipeStep::Kind::Mouse) {
            r.X = step.X;
            r.Y = step.Y;
            r.Buttons = step.Buttons;
        }
}

void RecordProgramEnded() {
    Recorder.Ended = true;
}

void RecordViewReset() {
    RecorderRecord& r = Recorder;
    // The replay starts the program, types the formula and Enter: the first frame, with the
    // mouse driver as a reset leaves it and Scroll Lock off.
    r.Running = true;
    r.Formula = FormulaText;
    r.Texts = SelectedTexts();
    r.Steps.clear();
    r.Actions = 0;
    r.X = RestingPointerX;
    r.Y = RestingPointerY;
    r.Buttons = 0;
    if (ScrollLockOn()) Emit(ScrollLockStep());
}

bool RecordKeySeen(bool waiting) {
    RecorderRecord& r = Recorder;
    if (waiting && !r.HeadSeen) {
        r.HeadSeen = true;
        EmitKey(Bios.Buffer[static_cast<std::size_t>(Bios.Head)]);
    }
    return waiting;
}

Keystroke RecordKeyTaken(Keystroke key) {
    RecorderRecord& r = Recorder;
    if (!r.HeadSeen) EmitKey(key);
    r.HeadSeen = false;
    return key;
}

void RecordFlush() {
    RecorderRecord& r = Recorder;
    r.HeadSeen = false;
    // After a frame (whose page carries no menu bar) or the Help window, the command wait
    // looks at the pointer again. Where the replay's pointer would show the bar and the real
    // one does not, the replay needs the real place before anything else happens.
    const int y = Mouse.Installed ? Mouse.Y : RestingPointerY;
    if (r.Running && MenuBarToggles(r.Y) && !MenuBarToggles(y))
        Emit(MouseStep(Mouse.Installed ? Mouse.X : RestingPointerX, y, 0));
}

void RecordScrollLockPress() {
    Emit(ScrollLockStep());
}

void RecordPointerMoved(int x, int y) {
    Recorder.X = ClampPointerX(x);
    Recorder.Y = ClampPointerY(y);
}

void RecordCommandPointer(int x, int y, std::uint16_t buttons) {
    const RecorderRecord& r = Recorder;
    // A click; the menu bar shown or hidden; or a pointer that would show or hide it in the
    // replay where the real one does not. A button other than the left alone is no click.
    if (buttons == 1)
        Emit(MouseStep(x, y, 1));
    else if (MenuBarToggles(y) || MenuBarToggles(r.Y))
        Emit(MouseStep(x, y, 0));
}

void RecordHelpPointer(int x, int y) {
    // The pointer left the window, which closes. The window reads the pointer before it asks
    // for a key, and the replay hands out its next action when the window asks: the move is
    // seen only at the next round, which a second step then fills, with where the pointer is
    // now, as the command wait reads it next.
    if (!OutsideHelpWindow(x, y)) return;
    Emit(MouseStep(x, y, 0));
    Emit(MouseStep(Mouse.X, Mouse.Y, 0));
}

void RecordKeyUndone() {
    RecorderRecord& r = Recorder;
    if (!r.Running || r.Steps.empty() || r.Steps.back().What != RecipeStep::Kind::Key) return;
    --r.Actions;
    if (--r.Steps.back().Count == 0) r.Steps.pop_back();
}

void RecordFieldRetyped(std::size_t erased, const std::string& text) {
    for (std::size_t i = 0; i < erased; ++i) Emit(KeyStep({Scan::Backspace, Char::Backspace}));
    for (const char c : text) Emit(KeyStep(TypedKeystroke(c)));
}
