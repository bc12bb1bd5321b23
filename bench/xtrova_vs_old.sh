#!/usr/bin/env bash
# Times this build's xtrova against an older build of it (OLD), interleaved
# (each repetition runs the two back to back, in alternating order), with the
# archives in the page cache and the targets on tmpfs:
#   f  fresh extraction of FILES files of 0 to 16 B into an empty folder
#   r  the same extraction again over the FILES files the last run left
#   m  listing an archive of ENTRIES entries with no name and no data (13
#      bytes each, the smallest entry there is): peak memory and time
# Prints per case the median wall time and peak memory of each build and the
# median of the run-by-run ratios new/old; for r also each build's median
# ratio of re-extraction to fresh extraction.
#
# Knobs (environment): BUILD (build folder with cli/xtrova and bench/*),
# OLD (the older xtrova binary, required), WORK (disk folder for payloads),
# SHM (tmpfs folder for targets), RUNS (default 7), FILES (200000),
# ENTRIES (1250000), CASES ("f r m"). An older build, for example:
#   git worktree add /tmp/xtrova-old-src <commit>
#   cmake -S /tmp/xtrova-old-src -B /tmp/xtrova-old && cmake --build /tmp/xtrova-old --target xtrova
#   OLD=/tmp/xtrova-old/cli/xtrova BUILD=build bench/xtrova_vs_old.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
BUILD=${BUILD:-$here/../build}
OLD=${OLD:?set OLD to the older xtrova binary}
WORK=${WORK:-/var/tmp/xtrova-bench}
SHM=${SHM:-/dev/shm/xtrova-bench}
RUNS=${RUNS:-7}
FILES=${FILES:-200000}
ENTRIES=${ENTRIES:-1250000}
CASES=${CASES:-f r m}

new=$(realpath "$BUILD/cli/xtrova")
old=$(realpath "$OLD")
mkfiles=$(realpath "$BUILD/bench/mkfiles")
mkumod=$(realpath "$BUILD/bench/mkumod")
mkentries=$(realpath "$BUILD/bench/mkentries")
runstat=$(realpath "$BUILD/bench/runstat")
mkdir -p "$WORK" "$SHM"

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# One timed run, appended to the results file: run tool seconds KiB.
timed() {  # results run tool command...
  local results=$1 run=$2 tool=$3 secs kib status
  shift 3
  read -r secs kib status < <("$runstat" "$@")
  [[ $status == 0 ]] || { echo "$tool failed with status $status: $*" >&2; exit 1; }
  echo "$run $tool $secs $kib" >> "$results"
}

# The row of one case from its results file.
row() {  # label results
  local line="| $1" t m r
  for tool in new old; do
    t=$(awk -v t=$tool '$2==t {print $3}' "$2" | median)
    m=$(awk -v t=$tool '$2==t {print $4}' "$2" | median)
    line+=$(printf ' | %8.4f s %8.1f MiB' "$t" "$(echo "$m" | awk '{print $1/1024}')")
  done
  r=$(awk '$2=="new" {x[$1]=$3} $2=="old" {q[$1]=$3} END {for (i in x) print x[i]/q[i]}' "$2" | median)
  echo "$line | $(printf '%5.2f' "$r") |"
}

payload=$WORK/small-$FILES
if [[ ! -f $payload.umod ]]; then
  echo "making payload ($FILES files of 0..16 bytes)" >&2
  rm -rf "$payload"
  "$mkfiles" "$payload" "$FILES" 20 0 16 7 > /dev/null
  "$mkumod" "$payload" "$payload.umod"
  rm -rf "$payload"
fi
cat "$payload.umod" > /dev/null

fresh=$(mktemp) again=$(mktemp) memory=$(mktemp)
trap 'rm -f "$fresh" "$again" "$memory"' EXIT

echo "xtrova: this build against $old, $RUNS runs, medians"
echo "| case | new | old | new/old |"
echo "|---|---|---|---|"
for c in $CASES; do
  case $c in
    f|r)
      : > "$fresh"; : > "$again"
      for ((run = 0; run < RUNS; run++)); do
        for ((k = 0; k < 2; k++)); do
          if (((run + k) % 2 == 0)); then tool=new; else tool=old; fi
          bin=$new; [[ $tool == old ]] && bin=$old
          rm -rf "$SHM/out"; mkdir "$SHM/out"; sync
          timed "$fresh" "$run" "$tool" "$bin" -w "$SHM/out" e "$payload.umod"
          timed "$again" "$run" "$tool" "$bin" -w "$SHM/out" e "$payload.umod"
        done
      done
      rm -rf "$SHM/out"
      [[ $c == f ]] && row "f: fresh, $FILES files 0-16 B" "$fresh"
      [[ $c == r ]] && {
        row "r: again over $FILES existing files" "$again"
        for tool in new old; do
          echo "(r) $tool: re-extraction/fresh $(join <(awk -v t=$tool '$2==t {print $1, $3}' "$again" | sort) \
            <(awk -v t=$tool '$2==t {print $1, $3}' "$fresh" | sort) | awk '{print $2/$3}' | median)"
        done
      } ;;
    m)
      archive=$WORK/entries-$ENTRIES.umod
      [[ -f $archive ]] || "$mkentries" "$archive" "$ENTRIES"
      cat "$archive" > /dev/null
      : > "$memory"
      for ((run = 0; run < RUNS; run++)); do
        if ((run % 2 == 0)); then
          timed "$memory" "$run" new "$new" l "$archive"; timed "$memory" "$run" old "$old" l "$archive"
        else
          timed "$memory" "$run" old "$old" l "$archive"; timed "$memory" "$run" new "$new" l "$archive"
        fi
      done
      row "m: list $ENTRIES entries, $(($(stat -c %s "$archive") >> 10)) KiB archive" "$memory" ;;
    *) echo "unknown case $c" >&2; exit 1 ;;
  esac
done
