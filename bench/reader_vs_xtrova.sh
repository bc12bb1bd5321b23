#!/usr/bin/env bash
# TUMOD against xtrova on the same archives, each timed as a whole process,
# interleaved round by round (the order swapped every round):
#   load:    bench_reader_tumod --load  against  xtrova l   (200,000 entries)
#   extract: bench_reader_tumod --extract  against  xtrova e  (20,000 small files)
# Prints the median wall time of each, and the median of the per-round ratios
# TUMOD / xtrova. Goal: each ratio at most 1.5.
#
# Environment: BUILD (build folder, default "build"), ROUNDS (default 11),
# WORK (parent of the scratch folder, default /dev/shm).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
ROUNDS=${ROUNDS:-11}
TUMOD=$BUILD/bench/bench_reader_tumod
XTROVA=$BUILD/cli/xtrova
for exe in "$TUMOD" "$XTROVA"; do
  [ -x "$exe" ] || { echo "missing $exe (build the targets bench_reader_tumod and xtrova)" >&2; exit 1; }
done

work=$(mktemp -d "${WORK:-/dev/shm}/reader_vs_xtrova.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$TUMOD" --make "$work"
dir=$work/dir200k.umod
files=$work/files20k.umod
cat "$dir" "$files" > /dev/null  # into the page cache

# Runs a command with standard output discarded; prints its wall time in ms.
timed() {
  local t0=$EPOCHREALTIME
  "$@" > /dev/null
  local t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
}

fresh() { rm -rf "$work/out"; mkdir "$work/out"; sync -f "$work" 2>/dev/null || true; }

results=$work/results
: > "$results"
for ((r = 0; r < ROUNDS; r++)); do
  if ((r % 2 == 0)); then
    xl=$(timed "$XTROVA" l "$dir"); tl=$(timed "$TUMOD" --load "$dir")
    fresh; xe=$(timed "$XTROVA" -w "$work/out" e "$files")
    fresh; te=$(timed "$TUMOD" --extract "$files" "$work/out")
  else
    tl=$(timed "$TUMOD" --load "$dir"); xl=$(timed "$XTROVA" l "$dir")
    fresh; te=$(timed "$TUMOD" --extract "$files" "$work/out")
    fresh; xe=$(timed "$XTROVA" -w "$work/out" e "$files")
  fi
  echo "$tl $xl $te $xe" >> "$results"
done
[ "$(find "$work/out" -type f | wc -l)" -eq 20000 ] || { echo "extraction incomplete" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v c="$1" '{ print $c }' "$results" | median; }
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$results" | median; }

echo "rounds: $ROUNDS, archives and targets in $(dirname "$work")"
printf '%-34s %10s %10s %8s\n' "" "TUMOD ms" "xtrova ms" "ratio"
printf '%-34s %10.1f %10.1f %8.2f\n' "load 200,000 entries (xtrova l)" "$(col 1)" "$(col 2)" "$(ratio 1 2)"
printf '%-34s %10.1f %10.1f %8.2f\n' "extract 20,000 files (xtrova e)" "$(col 3)" "$(col 4)" "$(ratio 3 4)"
