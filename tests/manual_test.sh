#!/bin/sh
# What the README, the guides in docs/ and the manual pages tell a user to run, run: every
# plot3d-render command they show (in `code` in the Markdown, in the manual pages' examples),
# every recipe they show replayed to its check, and every exit status the manual pages list,
# each brought about once. A change that makes a manual false fails here.
# Usage: tests/manual_test.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0 passed=0
ok() { passed=$((passed + 1)); }
bad() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }
render=$build/plot3d-render
docs="$src/README.md $(ls "$src"/docs/*.md)"

# The commands, one a line: the Markdown's code spans that start with plot3d-render and name
# no placeholder (FORMULA, OUT, ...), then the manual pages' example lines. The examples'
# installed folder stands for the tree's.
{
    for doc in $docs; do
        tr '\n' ' ' <"$doc" | grep -o '`plot3d-render [^`]*`' | tr -d '`' || true
    done
    for page in "$src"/data/*.1; do
        sed -n '/^\.EX/,/^\.EE/p' "$page" | grep '^plot3d\\-render ' | sed 's/\\-/-/g' || true
    done
} | grep -v '[A-Z][A-Z]' | grep -v '\.\.\.' | grep ' .* ' |
    sed "s|/usr/share/plot3d/examples/|$src/docs/examples/|g" >"$tmp/commands"
[ -s "$tmp/commands" ] || bad "no plot3d-render commands found in the docs"
mkdir "$tmp/run"
while IFS= read -r command; do
    if (cd "$tmp/run" && PATH="$build:$PATH" sh -c "$command" >/dev/null 2>"$tmp/err"); then
        ok
    else
        bad "the docs' command exits $?: $command ($(head -c 300 "$tmp/err"))"
    fi
done <"$tmp/commands"

# Every recipe the docs show (an indented block from "plot3d 1" to its check) replays to its
# check, and the one shown beside the first --recipe command is what that command writes.
n=0
for doc in $docs; do
    n=$((n + 1))
    awk -v out="$tmp/shown$n-" '
        /^    plot3d [0-9]/ { n++; file = out n ".txt"; keep = 1 }
        keep { sub(/^    /, ""); print > file }
        keep && /^check crc32 / { keep = 0; close(file) }' "$doc"
done
for page in "$src"/data/*.1; do
    n=$((n + 1))
    sed -n '/^\.EX/,/^\.EE/p' "$page" | awk -v out="$tmp/shown$n-" '
        /^plot3d [0-9]/ { n++; file = out n ".txt"; keep = 1 }
        keep { print > file }
        keep && /^check crc32 / { keep = 0; close(file) }'
done
n=0
for recipe in "$tmp"/shown*.txt; do
    [ -e "$recipe" ] || continue
    n=$((n + 1))
    if "$render" --replay "$recipe" "$tmp/replayed.png" 2>"$tmp/err"; then ok; else
        bad "a recipe the docs show does not replay to its check ($(cat "$tmp/err")):
$(cat "$recipe")"
    fi
done
[ "$n" -gt 0 ] || bad "no recipe found in the docs"
command=$(grep '^plot3d-render --recipe ' "$tmp/commands" | head -n 1)
mkdir "$tmp/readme"
(cd "$tmp/readme" && PATH="$build:$PATH" sh -c "$command" 2>/dev/null) || true
same=0
for recipe in "$tmp"/shown*.txt; do
    [ -e "$tmp/readme/turn.txt" ] && cmp -s "$tmp/readme/turn.txt" "$recipe" && same=1
done
if [ "$same" -eq 1 ]; then ok; else
    bad "no recipe the docs show is what the first --recipe command writes ($command)"
fi

# Every exit status the manual pages list, brought about: a command for each, or the reason
# none can be.
status() { # PAGE CODE: runs the case for it, or says why it cannot be run
    out=$tmp/out.png
    case "$1 $2" in
    "plot3d-render 0") "$render" "$out" "sin x * cos z" ;;
    "plot3d-render 1") "$render" "$tmp/no/such/folder/out.png" x ;;
    "plot3d-render 2") "$render" --no-such-option "$out" x ;;
    "plot3d-render 3")
        printf 'plot3d 1\nx\ncheck crc32 00000000\n' >"$tmp/wrong.txt"
        "$render" --replay "$tmp/wrong.txt" "$out"
        ;;
    "plot3d-render 4") "$render" "$out" "x+" ;;
    "plot3d-render 5") "$render" "$out" x Esc PgDn ;;
    "plot3d-render 6") "$render" --most-points 1000 "$out" "sin x * cos z" ;;
    "plot3d-render 130" | "plot3d-render 143") # a run of hours, ended by SIGINT or SIGTERM
        "$render" --unbounded "$out" "sin x * cos z" F2 Space text:0.001 Enter Down Space \
            text:0.0001 Enter Esc PgDn*9999 &
        sleep 0.5
        if [ "$2" = 130 ]; then kill -INT $!; else kill -TERM $!; fi
        wait $!
        ;;
    "plot3d 0") env -u DISPLAY -u WAYLAND_DISPLAY "$build/plot3d" x >/dev/null ;;
    "plot3d 1") env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$build/plot3d" ;;
    "plot3d 9") "$build/plot3d" x >&- ;;
    "plot3d 32") # a pipe whose reader is gone before the program starts
        python3 -c 'import os, subprocess, sys
r, w = os.pipe(); os.close(r)
sys.exit(subprocess.run([sys.argv[1], "x"], stdout=w).returncode)' "$build/plot3d" ;;
    "plot3d 101") "$build/plot3d" x >/dev/full ;;
    *"203") echo "unprovoked" && return 203 ;; # the heap: no input a user gives exhausts it
    *) echo "untested" && return 255 ;;
    esac
}
for page in plot3d plot3d-render; do
    [ "$page" = plot3d ] && [ ! -x "$build/plot3d" ] && continue # a build without the window
    codes=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH [^E]/p' "$src/data/$page.1" |
        awk 'prev == ".TP" && /^\.B [0-9]+$/ { print $2 }
             prev == ".TP" && /^\.BR [0-9]+ ", " [0-9]+$/ { print $2; print $NF } { prev = $0 }')
    [ -n "$codes" ] || bad "$page(1) lists no exit status"
    for code in $codes; do
        set +e
        said=$(status "$page" "$code" 2>/dev/null)
        got=$?
        set -e
        if [ "$said" = unprovoked ]; then continue; fi
        if [ "$said" = untested ]; then bad "$page(1) lists exit status $code, which nothing here brings about"
        elif [ "$got" -eq "$code" ]; then ok
        else bad "$page(1) lists exit status $code, but its case exits $got"; fi
    done
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
