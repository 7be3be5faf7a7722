#!/bin/sh
# Runs fuzzers from their committed seeds, side by side, one process each:
#   tools/run-fuzzer.sh SECONDS BUILD-DIR NAME...
# runs BUILD-DIR/NAME_fuzzer for SECONDS seconds each and fails on a finding (the fuzzer's log
# and the input that found it are shown; the input is kept in BUILD-DIR/findings/NAME/). With 0 seconds they run until stopped, each growing
# its corpus in BUILD-DIR/corpus/NAME.
# The seeds: tests/fuzz/NAME/ (one input a file); the formula fuzzer's are the formulas of
# tests/fuzz/seeds.txt, each with the point (0.5, -2) appended.
set -e
seconds=$1
build=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

max_len() {
  case $1 in
    formula) echo 272 ;;
    rows) echo 320 ;;
    options) echo 256 ;;
    program) echo 640 ;;
    render) echo 512 ;;
    *) echo 2048 ;;
  esac
}

seed() { # NAME DIR
  mkdir -p "$2"
  if [ "$1" = formula ]; then
    i=0
    while IFS= read -r line; do
      i=$((i + 1))
      # One byte of length, the text, then x = 0.5 and z = -2 as little-endian doubles.
      { printf "\\$(printf '%03o' ${#line})"; printf '%s' "$line";
        printf '\000\000\000\000\000\000\340\077\000\000\000\000\000\000\000\300'; } > "$2/seed$i"
    done < "$here/tests/fuzz/seeds.txt"
  else
    cp "$here/tests/fuzz/$1"/* "$2/"
  fi
}

for name in "$@"; do
  fuzzer=$build/${name}_fuzzer
  if [ "$seconds" = 0 ]; then
    corpus=$build/corpus/$name
    [ -d "$corpus" ] || seed "$name" "$corpus"
    mkdir -p "$build/findings/$name"
    "$fuzzer" -max_len="$(max_len "$name")" -artifact_prefix="$build/findings/$name/" "$corpus" \
      > "$build/corpus/$name.log" 2>&1 &
    echo "$name fuzzer: corpus $corpus, log $build/corpus/$name.log"
  else
    seed "$name" "$work/$name"
    mkdir -p "$build/findings/$name"
    "$fuzzer" -max_len="$(max_len "$name")" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/findings/$name/" "$work/$name" > "$work/$name.log" 2>&1 &
  fi
  pids="$pids $!"
done

failed=0
for p in $pids; do
  name=$1
  shift
  if wait "$p"; then
    [ "$seconds" = 0 ] && continue
    runs=$(grep -E '^stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}')
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$work/$name.log" | tail -1)
    echo "$name fuzzer: $runs executions in $seconds s, $cov, without a finding"
  else
    failed=1
    if [ "$seconds" = 0 ]; then
      echo "$name fuzzer stopped: see $build/corpus/$name.log and $build/findings/$name/"
    else
      tail -n 60 "$work/$name.log"
      for f in "$build/findings/$name"/*; do
        [ -f "$f" ] && { echo "input that found it ($f):"; od -A d -t x1 "$f" | head -40; }
      done
      echo "$name fuzzer: a finding"
    fi
  fi
done
pids=""
exit $failed
