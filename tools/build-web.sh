#!/bin/sh
# Builds the program for the web into web-dist/: index.html, index.js, index.wasm.
#   tools/build-web.sh FONT_INC_DIR [OUT_DIR]
# The screen font comes from the native build (tools/fontgen runs on the build machine).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
font_dir=$1
out=${2:-$here/web-dist}
mkdir -p "$out"
cd "$here"
# The optimised link runs the machine's node with Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
common="-std=c++20 -O3 -ffp-contract=off -fno-fast-math -fexceptions -mnontrapping-fptoint -Wall -Wextra -I. -I$font_dir"
objs=""
mkdir -p "$out/.obj"
for src in texts/texts.cpp shell/graphics.cpp shell/runtime.cpp shell/window.cpp shell/main_sequence.cpp shell/commands.cpp \
           formula/compiler.cpp formula/evaluator.cpp formula/rows.cpp formula/entry.cpp view/view.cpp \
           view/drawing.cpp dialogs/options.cpp dialogs/help.cpp input/devices.cpp input/keyboard.cpp \
           input/mouse.cpp host/keymap.cpp host/web/web_host.cpp host/web/main.cpp; do
  extra=""
  case $src in view/drawing.cpp|formula/rows.cpp) extra="-fno-trapping-math -msimd128" ;; esac
  obj="$out/.obj/$(echo "$src" | tr / _).o"
  # shellcheck disable=SC2086
  em++ $common $extra -c "$src" -o "$obj"
  objs="$objs $obj"
done
# The waits give control back to the browser (ASYNCIFY). Only the functions on the way to a
# wait are instrumented; the mesh loops below them are not.
# shellcheck disable=SC2086
em++ $common $objs -o "$out/index.html" --shell-file host/web/shell.html \
  -sASYNCIFY -sASYNCIFY_IMPORTS="['JsWaitForEvent']" -sASYNCIFY_STACK_SIZE=65536 \
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -sENVIRONMENT=web -sINCOMING_MODULE_JS_API=[]
rm -rf "$out/.obj"
