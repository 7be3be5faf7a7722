#!/bin/sh
# Installs the build into a temporary prefix (and once more with DESTDIR) and checks the tree:
# every file, the icon sizes, the one application id, and the desktop entry, the AppStream
# data and the manual pages through their validators.
# Usage: tests/install_test.sh BUILD_DIR APP_ID
set -eu
build=$1 id=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/p" >/dev/null
DESTDIR="$tmp/d" cmake --install "$build" --prefix /usr >/dev/null
p=$tmp/p

expected="bin/plot3d
bin/plot3d-render
share/applications/$id.desktop
share/doc/plot3d/changelog.gz
share/doc/plot3d/copyright
share/man/man1/plot3d-render.1
share/man/man1/plot3d.1
share/metainfo/$id.metainfo.xml"
for example in "$(dirname "$0")"/../docs/examples/*.txt; do
  expected="$expected
share/plot3d/examples/$(basename "$example")"
done
for size in 16 24 32 48 64 128 256 512; do
  expected="$expected
share/icons/hicolor/${size}x${size}/apps/$id.png"
done
expected=$(echo "$expected" | LC_ALL=C sort)
found=$(cd "$p" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "installed files differ:
$(echo "$found" | diff - "$(printf '%s\n' "$expected" > "$tmp/e"; echo "$tmp/e")")"
destdir=$(cd "$tmp/d/usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$destdir" = "$expected" ] || fail "DESTDIR=... --prefix /usr installs another tree"
[ -x "$p/bin/plot3d" ] && [ -x "$p/bin/plot3d-render" ] || fail "programs not executable"

# The examples replay to their checks from where they are installed.
for example in "$p"/share/plot3d/examples/*.txt; do
  "$p/bin/plot3d-render" --replay "$example" "$tmp/example.png" ||
    fail "$example does not replay to its check"
done

# The icons: PNGs of their size (the width and height of the header), not blank.
for size in 16 24 32 48 64 128 256 512; do
  icon=$p/share/icons/hicolor/${size}x${size}/apps/$id.png
  header=$(od -An -tu1 -j12 -N12 "$icon" | tr -s ' ' | sed 's/^ //;s/ $//')
  want="73 72 68 82 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
  [ "$header" = "$want" ] || fail "$icon: header $header, wanted $want"
  [ "$(wc -c < "$icon")" -gt $((size * 8)) ] || fail "$icon is blank"
done

# One application id: the desktop entry's name, icon and window class, the metainfo's id and
# launchable, and the class the program gives its window.
desktop=$p/share/applications/$id.desktop
metainfo=$p/share/metainfo/$id.metainfo.xml
grep -qx "Icon=$id" "$desktop" || fail "desktop entry: Icon is not $id"
grep -qx "StartupWMClass=$id" "$desktop" || fail "desktop entry: StartupWMClass is not $id"
grep -qx "Exec=plot3d" "$desktop" || fail "desktop entry: Exec is not plot3d"
grep -qx "Terminal=false" "$desktop" || fail "desktop entry: Terminal is not false"
grep -q '^Comment\[ru\]=' "$desktop" || fail "desktop entry: no Russian comment"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo: id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo: launchable is not $id.desktop"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo: licence"
grep -aq "$id" "$p/bin/plot3d" || fail "the program does not name its window class $id"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" >"$tmp/as" 2>&1 || { cat "$tmp/as"; fail "appstreamcli validate"; }
appstreamcli validate-tree --no-net "$p" >"$tmp/as" 2>&1 || { cat "$tmp/as"; fail "appstreamcli validate-tree"; }

# The manual pages render without a warning of groff's, and say what they must.
for page in plot3d plot3d-render; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$p/share/man/man1/$page.1" >"$tmp/man" 2>"$tmp/err"
  [ ! -s "$tmp/err" ] || { cat "$tmp/err"; fail "man -l $page.1 warns"; }
  LC_ALL=C.UTF-8 groff -ww -k -man -Tutf8 -z "$p/share/man/man1/$page.1" 2>"$tmp/err"
  [ ! -s "$tmp/err" ] || { cat "$tmp/err"; fail "groff -ww $page.1 warns"; }
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$p/share/man/man1/plot3d.1" >"$tmp/man" 2>/dev/null
for section in KEYS MOUSE "THE FORMULA LANGUAGE" "THE OPTIONS WINDOW" "EXIT STATUS" ENVIRONMENT \
  "Invert   Size+   Size-   Refresh   Scroll   Options   Help   Input   Exit" "2^3^2" "Плотность сетки" \
  "plot3d x >&-" "plot3d x | true" "plot3d x >/dev/full"; do
  grep -qF "$section" "$tmp/man" || fail "plot3d(1) has no \"$section\""
done
echo "install tree and validators: ok"
