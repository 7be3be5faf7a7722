// Draws the program's icon at one size: the program logic on the scripted host draws the
// formula's page with a mesh as open as the size asks for, and picture/icon draws the icon from
// it. Built and run at build time; not installed.
//
//   plot3d-icon SIZE OUT FORMULA [ACTION ...]
//
// OUT ending in .png: the icon as a PNG; any other name: a C++ include of its pixels (for the
// window's own icon), `constexpr int IconSize`, then `IconRgb[]` as RGB bytes row after row.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/scripted/scripted.h"
#include "picture/icon.h"
#include "tools/actions.h"
#include "view/view.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: plot3d-icon SIZE OUT FORMULA [ACTION ...]\n");
    return 2;
}

bool WriteInclude(const char* path, const Picture& icon) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f, "// Made by plot3d-icon.\nconstexpr int IconSize = %d;\n", icon.Width);
    std::fprintf(f, "constexpr unsigned char IconRgb[] = {");
    for (std::size_t i = 0; i < icon.Rgb.size(); ++i)
        std::fprintf(f, "%s%u,", i % 24 == 0 ? "\n" : "", icon.Rgb[i]);
    std::fprintf(f, "\n};\n");
    return std::fclose(f) == 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const int size = std::atoi(argv[1]);
    if (size < 8 || size > 1024) return Usage();
    const std::string out = argv[2];
    // The formula, then the Options window: the mesh distance for the size, the axis letters
    // off (too small to read); then the actions (the view).
    std::vector<ScriptStep> script = Type(std::string(argv[3]) + "\r");
    char grid[32];
    std::snprintf(grid, sizeof grid, "text:%g", IconGridStep(size));
    const char* const options[] = {"F2",   "Space", grid,   "Enter", "Down",
                                   "Down", "Down",  "Down", "Space", "Esc"};
    for (const char* a : options) Add(script, *ParseAction(a));
    for (int arg = 4; arg < argc; ++arg) {
        const auto steps = ParseAction(argv[arg]);
        if (!steps) {
            std::fprintf(stderr, "plot3d-icon: unknown action %s\n", argv[arg]);
            return Usage();
        }
        Add(script, *steps);
    }
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    RunScript(script);
    if (Settings.GridStep != IconGridStep(size)) {
        std::fprintf(stderr, "plot3d-icon: the Options window did not take the mesh distance\n");
        return 1;
    }
    const Picture icon = IconOfPage(Graphics.Pages[Graphics.VisualPage], size);
    const bool png = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0;
    const bool written = png ? WritePng(out, icon) == 0 : WriteInclude(out.c_str(), icon);
    if (!written) {
        std::fprintf(stderr, "plot3d-icon: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
