#include <emscripten.h>

#include "shell/shell.h"

EM_JS(void, JsEnded, (int code), { Plot3d.ended(code); });

int main() {
    // There is no command line on the web, so no banner.
    const int code = RunProgram("");
    JsEnded(code);
    return code;
}
