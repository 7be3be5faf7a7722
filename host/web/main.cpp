// The web program: the program run in the page, and run again for every recipe the page is given.
#include <emscripten.h>

#include "host/web/web_recipe.h"
#include "shell/shell.h"

EM_JS(void, JsEnded, (int code), { Plot3d.ended(code); });

int main() {
    // There is no command line on the web, so no banner.
    int code;
    do code = RunProgram("");
    while (WebRestartForReplay()); // a recipe the page was given: the program starts again
    JsEnded(code);
    return code;
}
