#!/bin/sh
# Writes every picture of the documentation anew from the recipe beside it: each
# docs/pictures/NAME.txt and docs/examples/NAME.txt becomes NAME.png next to it, drawn by the
# renderer with the recipe in its chunk. The screenshots of the real window (docs/screenshots)
# are taken by hand and left alone. The creation time is fixed, so an unchanged picture stays
# the same file.
#
#   tools/make-pictures.sh [RENDERER]        (build/plot3d-render by default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
renderer=${1:-$root/build/plot3d-render}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1767225600} # 2026-01-01
export SOURCE_DATE_EPOCH
for recipe in "$root"/docs/pictures/*.txt "$root"/docs/examples/*.txt; do
    [ -e "$recipe" ] || continue
    picture=${recipe%.txt}.png
    "$renderer" --replay "$recipe" "$picture"
    echo "${picture#"$root"/}"
done
