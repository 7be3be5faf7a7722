// The renderer's run of the program on the scripted host, and whether it went as the command
// line wrote it: the formula taken as given, and every action acted on before the program
// ended.
#pragma once

#include <cstddef>
#include <string>

#include "tools/render_args.h"

struct RenderRun {
    int ProgramCode = 0;         // what the program itself ended with (a run-time error's code)
    bool FormulaTaken = false;   // the formula window took the formula and closed
    std::string FormulaShown;    // the formula in force then, as the window took it
    std::size_t ActionsDone = 0; // the actions handed to the program before it ended
};

// Runs the program on the request's script, from the state it has when it loads; the page on
// show is then Graphics.Pages[Graphics.VisualPage].
RenderRun RunRender(const RenderRequest& request);

// The renderer's exit status for the run, with a one-line reason unless it is 0:
inline constexpr int FormulaRefused = 4;  // refused, or taken other than given
inline constexpr int ActionsLeftOver = 5; // the program ended before the actions did
// (a run-time error of the program gives its own code)
int JudgeRun(const RenderRequest& request, const RenderRun& run, std::string& reason);
