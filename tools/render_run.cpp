// The renderer's run on the scripted host, and the judgement of how it went.
#include "tools/render_run.h"

#include "formula/formula.h"

namespace {
// What the watch of a run looks at and what it found.
struct RunWatch {
    std::size_t FormulaEnd = 0;
    bool Decided = false;
    bool Taken = false;
    std::string Shown;
};
RunWatch Watched;

// Once the formula and its Enter have been read, the first time the program waits for input
// again it is either drawing from the formula or back in the formula window.
void WatchFormula(PollKind kind) {
    if (Watched.Decided || kind == PollKind::Mouse || kind == PollKind::Flush) return;
    if (Scripted.Feed.Next < Watched.FormulaEnd || BiosKeyWaiting()) return;
    Watched.Decided = true;
    Watched.Taken = Formula.TokenCount != 0;
    Watched.Shown = FormulaText;
}
} // namespace

RenderRun RunRender(const RenderRequest& request) {
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    Watched = RunWatch{};
    Watched.FormulaEnd = request.FormulaEnd;
    Scripted.Watch = WatchFormula;
    RenderRun run;
    run.ProgramCode = RunScript(request.Script);
    Scripted.Watch = nullptr;
    if (!Watched.Decided) WatchFormula(PollKind::KeyWait); // the program ended at once
    run.FormulaTaken = Watched.Decided && Watched.Taken;
    run.FormulaShown = Watched.Shown;
    // A step handed out but still unread when the program ended was not acted on.
    std::size_t used = Scripted.Feed.Next;
    if (used > 0 && BiosKeyWaiting()) --used;
    if (Scripted.ScriptUsedUp) used = request.Script.size();
    while (run.ActionsDone < request.ActionEnd.size() && request.ActionEnd[run.ActionsDone] <= used)
        ++run.ActionsDone;
    return run;
}

int JudgeRun(const RenderRequest& request, const RenderRun& run, std::string& reason) {
    reason.clear();
    if (run.ProgramCode != 0) {
        reason = "the program stopped with run-time error " + std::to_string(run.ProgramCode);
        return run.ProgramCode;
    }
    if (!run.FormulaTaken) {
        reason = "the formula window refuses the formula " + Printable(request.Formula);
        return FormulaRefused;
    }
    if (run.FormulaShown != request.Formula) {
        reason = "the formula window takes " + Printable(run.FormulaShown) + " of the formula " +
                 Printable(request.Formula);
        return FormulaRefused;
    }
    if (run.ActionsDone < request.Actions.size()) {
        reason = "the program ended before action " + std::to_string(run.ActionsDone + 1) + " (" +
                 Printable(request.Actions[run.ActionsDone]) + ")";
        return ActionsLeftOver;
    }
    return 0;
}
