#!/bin/sh
# Runs the formula fuzzer from the committed seeds: tools/run-fuzzer.sh FUZZER SECONDS
# (0 seconds: until stopped). The seeds are the formulas of tests/fuzz/seeds.txt, each with
# the point (0.5, -2) appended.
set -e
fuzzer=$1
seconds=$2
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
i=0
while IFS= read -r line; do
  i=$((i + 1))
  # One byte of length, the text, then x = 0.5 and z = -2 as little-endian doubles.
  { printf "\\$(printf '%03o' ${#line})"; printf '%s' "$line";
    printf '\000\000\000\000\000\000\340\077\000\000\000\000\000\000\000\300'; } > "$work/corpus/seed$i"
done < "$here/tests/fuzz/seeds.txt"
if [ "$seconds" = 0 ]; then
  exec "$fuzzer" -max_len=272 "$work/corpus"
fi
"$fuzzer" -max_len=272 -max_total_time="$seconds" -print_final_stats=1 "$work/corpus" 2>"$work/log" || {
  cat "$work/log"; exit 1; }
runs=$(grep -E '^stat::number_of_executed_units' "$work/log" | awk '{print $2}')
echo "formula fuzzer: $runs executions in ${seconds} s without a finding"
