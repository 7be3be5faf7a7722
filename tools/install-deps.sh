#!/bin/sh
# Installs the Debian packages that building and running (or testing) plot3d needs, when
# they are missing. Usage: tools/install-deps.sh run|test|web|package
set -e
run="cmake make g++ pkg-config libsdl2-dev libpng-dev libgif-dev console-setup-linux zlib1g-dev"
web="$run emscripten"
package="$run dpkg-dev"
test="$web dpkg-dev desktop-file-utils appstream groff-base man-db lintian libgtest-dev libbenchmark-dev libmuparser-dev libx11-dev python3 xvfb xdotool xclip x11-apps x11-utils openbox weston clang libclang-rt-14-dev chromium"
case "$1" in
  run) wanted=$run ;;
  test) wanted=$test ;;
  web) wanted="$web" ;;
  package) wanted="$package" ;;
  *) echo "usage: $0 run|test|web|package" >&2; exit 2 ;;
esac
missing=""
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# The browser test runs on node and npm; a machine may have them from elsewhere than Debian.
if [ "$1" = test ]; then
  command -v node >/dev/null 2>&1 || missing="$missing nodejs"
  command -v npm >/dev/null 2>&1 || missing="$missing npm"
fi
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "plot3d needs these Debian packages:$missing" >&2
  echo "install them as root: apt-get install$missing" >&2
  exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $missing || {
  $sudo apt-get -o DPkg::Lock::Timeout=600 update
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $missing
}
