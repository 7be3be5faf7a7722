// The renderer's whole command line (RenderUsage gives its forms): a PNG or the raw page of a
// run, or one of the recipe options; called by plot3d-render's main and by the tests.
#pragma once

// argv[0] the program's name. Returns the exit status, having written the output and, unless
// it is 0, a one-line reason on standard error.
int RenderCommand(int argc, char** argv);
