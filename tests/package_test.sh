#!/bin/sh
# Builds the Debian package, unpacks it into a temporary root and checks it: the install tree
# under /usr (manual pages compressed, as Debian keeps them), run dependencies found by
# dpkg-shlibdeps, a description, and no errors from lintian when it is there.
# Usage: tests/package_test.sh BUILD_DIR APP_ID
set -eu
build=$1 id=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack" 2>&1 ||
  { cat "$tmp/cpack"; fail "cpack"; }
deb=$(find "$tmp/out" -maxdepth 1 -name 'plot3d_*.deb')
[ -n "$deb" ] || fail "no package made"
dpkg-deb --info "$deb" >/dev/null || fail "not a Debian package"

# The package holds the install tree.
cmake --install "$build" --prefix "$tmp/p" >/dev/null
dpkg -x "$deb" "$tmp/root"
want=$(cd "$tmp/p" && find . -type f | sed 's|^\./||; s|^\(share/man/man./.*\)$|\1.gz|' | LC_ALL=C sort)
got=$(cd "$tmp/root/usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$want" ] || fail "the package does not hold the install tree:
$(printf '%s\n' "$want" > "$tmp/w"; printf '%s\n' "$got" | diff "$tmp/w" -)"
[ -z "$(find "$tmp/root" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside /usr"
gzip -dc "$tmp/root/usr/share/man/man1/plot3d.1.gz" | cmp - "$tmp/p/share/man/man1/plot3d.1" ||
  fail "the packaged manual page differs"
for f in bin/plot3d bin/plot3d-render; do
  [ -x "$tmp/root/usr/$f" ] || fail "$f is not executable"
done
"$tmp/root/usr/bin/plot3d-render" "$tmp/x.png" "x" || fail "the packaged renderer does not run"

# Its control data: dependencies of the programs' libraries, a summary and a description.
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libgif7; do
  echo "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $depends"
done
description=$(dpkg-deb --field "$deb" Description)
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"
[ "$(dpkg-deb --field "$deb" Package)" = plot3d ] || fail "package name"
dpkg-deb --contents "$deb" | grep -v ' root/root ' && fail "files not owned by root"

if command -v lintian >/dev/null 2>&1; then
  lintian --allow-root "$deb" >"$tmp/lintian" 2>&1 || true
  cat "$tmp/lintian"
  if grep -q '^E:' "$tmp/lintian"; then fail "lintian reports errors"; fi
else
  echo "lintian not installed: not run"
fi
echo "package $(basename "$deb"): ok"
