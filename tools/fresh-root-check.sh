#!/bin/bash
# The two commands on a bare Debian 12, proved: makes a minimal bookworm root (mmdebstrap,
# variant minbase) from the archive this machine's apt uses, installs make and git there as the
# README asks, clones this repository into it, and runs `make run` (the build, then the
# program's one-line error: the root has no display) and `make test`. Prints what each step
# installed and how long it took. Run by hand, as root; it takes long.
#
#   tools/fresh-root-check.sh [FOLDER]     JOBS=N is passed to make (default 4)
#
# The root is made in FOLDER/root (FOLDER defaults to a new folder under /var/tmp) and removed
# at the end unless KEEP=1; the logs of the steps stay in FOLDER. Every mount it makes inside
# the root is undone on every way out.
set -eu

jobs=${JOBS:-4}
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=${1:-$(mktemp -d /var/tmp/plot3d-fresh-root.XXXXXX)}
root=$work/root
mounts=()

if [ "$(id -u)" != 0 ]; then
  echo "fresh-root-check: run as root (it makes a root file system and mounts in it)" >&2
  exit 2
fi
if ! command -v mmdebstrap >/dev/null 2>&1; then
  apt-get install -y --no-install-recommends mmdebstrap
fi

cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
  done
  mounts=()
  if [ "${KEEP:-0}" != 1 ] && [ -d "$root" ]; then
    if grep -q " $root" /proc/mounts; then
      echo "fresh-root-check: something is still mounted in $root; left in place" >&2
    else
      rm -rf --one-file-system "$root"
    fi
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The Debian archive entries of this machine's apt: the one-line and deb822 files that name a
# bookworm suite.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  if grep -Eq '^[[:space:]]*(deb[[:space:]].*[[:space:]]bookworm([[:space:]]|-)|Suites:(.*[[:space:]])?bookworm([[:space:]]|-|$))' "$f"; then
    sources+=("$f")
  fi
done
if [ ${#sources[@]} = 0 ]; then
  echo "fresh-root-check: no bookworm archive in /etc/apt/sources.list*" >&2
  exit 1
fi

# shellcheck disable=SC2016
packages() { chroot "$root" dpkg-query -W -f '${Package}\n' | sort; }
report() { # step, seconds, packages before (a file)
  local added
  added=$(packages | comm -13 "$3" -)
  echo "== $1: $2 s, $(printf '%s' "$added" | grep -c .) packages installed"
  [ -z "$added" ] || printf '%s\n' "$added" | paste -sd ' ' | fold -s -w 100 | sed 's/^/   /'
}
# A command inside the root, as a new user's shell would run it: a clean environment, no
# display.
inside() {
  chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb sh -c "$1"
}
mount_in() { # type-or-bind, source, target inside the root
  mkdir -p "$root$3"
  if [ "$1" = bind ]; then mount --bind "$2" "$root$3"; else mount -t "$1" "$2" "$root$3"; fi
  mounts+=("$root$3")
}

echo "fresh-root-check: $repo at $(git -C "$repo" log -1 --format='%h %s')"
echo "fresh-root-check: the root in $root, from ${sources[*]}"
mkdir -p "$work"

start=$SECONDS
mmdebstrap --variant=minbase --quiet bookworm "$root" "${sources[@]}"
seconds=$((SECONDS - start))
echo "== mmdebstrap (minbase bookworm): $seconds s, $(packages | wc -l) packages in the root"

# What an installed system has and a bare root may lack: the name server, and localhost. And
# what this machine's network asks of it: the certificate authorities it adds to Debian's
# (picked up when ca-certificates is installed) and npm's global settings.
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/usr/local/share/ca-certificates"
for f in /usr/local/share/ca-certificates/*.crt; do
  if [ -f "$f" ]; then cp -L "$f" "$root/usr/local/share/ca-certificates/"; fi
done
if [ -f /etc/npmrc ]; then cp -L /etc/npmrc "$root/etc/npmrc"; fi
[ -s "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
mount_in proc proc /proc
mount_in sysfs sysfs /sys
mount_in bind /dev /dev
mount_in bind /dev/pts /dev/pts
mount_in tmpfs tmpfs /dev/shm
mount_in tmpfs tmpfs /tmp
mount_in bind "$repo" /mnt/plot3d
mount -o remount,bind,ro "$root/mnt/plot3d"

status=0
step() { # name, command inside the root; the log in the work folder
  local before=$work/before log=$work/$2.log rc=0
  packages >"$before"
  local t=$SECONDS
  inside "$3" >"$log" 2>&1 || rc=$?
  report "$1" $((SECONDS - t)) "$before"
  rm -f "$before"
  echo "   exit status $rc, the last lines of $log:"
  tail -n "${4:-3}" "$log" | sed 's/^/   | /'
  return $rc
}

step "apt-get install make git" deps "apt-get update && apt-get install -y make git" || status=1
step "git clone" clone "git clone -q /mnt/plot3d /root/plot3d" || status=1
# Without a display the program ends at once with its one line, so make run fails (status 2).
rc=0
step "make run (no display)" run "cd /root/plot3d && make run JOBS=$jobs" || rc=$?
if [ $rc = 0 ] || ! grep -q '^plot3d: ' "$work/run.log" || ! [ -x "$root/root/plot3d/build/plot3d" ]; then
  echo "   make run did not build the program and end with its one line" >&2
  status=1
fi
step "make test" test "cd /root/plot3d && make test JOBS=$jobs" 12 || status=1

echo "== total: $SECONDS s; $([ $status = 0 ] && echo passed || echo FAILED)"
echo "fresh-root-check: the logs are in $work"
exit $status
