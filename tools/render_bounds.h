// The renderer's bounds on what one command may cost, from the options that lead its command
// line (plot3d-render(1)):
//   --most-points N   the mesh points a run may draw in all (0: no bound)
//   --most-frames N   the frames a GIF may hold (0: no bound)
//   --unbounded       neither bound, nor the one on a GIF's bytes
#pragma once

#include <string>

#include "host/scripted/run_guard.h"
#include "picture/animation.h"

struct RenderBoundsRecord {
    long long MostPoints = DefaultMostRunPoints;
    AnimationBounds Gif;
};
extern RenderBoundsRecord RenderBounds;

// Takes the bound options from the front of the arguments (argv[1] on), removing them. False,
// with a one-line reason, for one the renderer does not take.
bool TakeBoundOptions(int& argc, char** argv, std::string& why);
