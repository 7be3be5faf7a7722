// The renderer's recipe options (plot3d-render(1)):
//   plot3d-render [SIZE] --replay IN OUT  IN a recipe, a PNG that carries one, or - (standard
//                                          input); OUT - the standard output, for every option
//   plot3d-render --recipe OUT FORMULA [ACTION ...]
//   plot3d-render --gif OUT FORMULA [ACTION ...]   every frame the run shows, as a GIF
//   plot3d-render --replay IN OUT --gif
// Exit codes: 0 done (for --replay: the page matches the check), 1 a file that cannot be read
// or written, 2 a usage error or an IN that holds no recipe this program reads (or is longer
// than any), 3 a replay that diverged (OUT is written all the same), 5 a run that ends the
// program (--recipe writes no recipe of it) or a replay stopped before an action that would,
// 6 a run that passed a bound (tools/render_bounds.h), 128 + N a run ended by signal N
// (SIGINT, SIGTERM); OUT is not written then.
#pragma once

#include "tools/render_args.h"

// argv[1] is the option; `size` the size options given before --replay (the PNG's size).
int RenderRecipeOption(int argc, char** argv, const RenderRequest& size);
