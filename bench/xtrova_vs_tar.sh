#!/usr/bin/env bash
# Times xtrova against GNU tar and bsdtar on the same files, in one run,
# interleaved (each repetition runs the three tools back to back, in a
# rotating order), with the archives in the page cache and the target on
# tmpfs and on disk:
#   a  extract FILES_A files of 1 B to 64 KiB in 20 folders
#   b  extract one file of SIZE_B_MB MiB
#   c  extract FILES_C files of 0 to 16 B
#   d  list the FILES_C entries of c
# Prints per case the median wall time and peak memory of each tool and the
# median of the run-by-run ratios xtrova/peer.
#
# Knobs (environment): BUILD (build folder with cli/xtrova and bench/*),
# WORK (disk folder for payloads and the disk target), SHM (tmpfs target),
# RUNS (repetitions, default 5), FILES_A (20000), SIZE_B_MB (1024),
# FILES_C (200000), CASES ("a b c d"). Small run:
#   FILES_A=500 SIZE_B_MB=16 FILES_C=2000 RUNS=3 bench/xtrova_vs_tar.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
BUILD=${BUILD:-$here/../build}
WORK=${WORK:-/var/tmp/xtrova-bench}
SHM=${SHM:-/dev/shm/xtrova-bench}
RUNS=${RUNS:-5}
FILES_A=${FILES_A:-20000}
SIZE_B_MB=${SIZE_B_MB:-1024}
FILES_C=${FILES_C:-200000}
CASES=${CASES:-a b c d}

xtrova=$(realpath "$BUILD/cli/xtrova")
mkfiles=$(realpath "$BUILD/bench/mkfiles")
mkumod=$(realpath "$BUILD/bench/mkumod")
runstat=$(realpath "$BUILD/bench/runstat")
for tool in tar bsdtar; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install tar libarchive-tools)" >&2; exit 1; }
done
mkdir -p "$WORK" "$SHM"

# Payload folder, umod and tar of the same files; remade when the knobs change.
payload() {  # name count folders min max
  local dir=$WORK/$1 stamp="$2 $3 $4 $5"
  if [[ ! -f $dir.stamp || $(cat "$dir.stamp") != "$stamp" ]]; then
    echo "making payload $1 ($2 files of $4..$5 bytes)" >&2
    rm -rf "$dir" "$dir.umod" "$dir.tar" "$dir.stamp"
    "$mkfiles" "$dir" "$2" "$3" "$4" "$5" 7
    "$mkumod" "$dir" "$dir.umod"
    tar -cf "$dir.tar" -C "$dir" .
    echo "$stamp" > "$dir.stamp"
  fi
  cat "$dir.umod" "$dir.tar" > /dev/null  # into the page cache
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# One case: label, archive stem, mode (x = extract, t = list), target root.
measure() {
  local label=$1 stem=$2 mode=$3 root=$4 results
  results=$(mktemp)
  local tools=(xtrova tar bsdtar)
  for ((run = 0; run < RUNS; run++)); do
    for ((k = 0; k < 3; k++)); do
      local tool=${tools[(run + k) % 3]} target=$root/out cmd
      if [[ $mode == x ]]; then
        rm -rf "$target"; mkdir -p "$target"; sync
        case $tool in
          xtrova) cmd=("$xtrova" -w "$target" e "$stem.umod") ;;
          tar) cmd=(tar -xf "$stem.tar" -C "$target") ;;
          bsdtar) cmd=(bsdtar -xf "$stem.tar" -C "$target") ;;
        esac
      else
        case $tool in
          xtrova) cmd=("$xtrova" l "$stem.umod") ;;
          tar) cmd=(tar -tf "$stem.tar") ;;
          bsdtar) cmd=(bsdtar -tf "$stem.tar") ;;
        esac
      fi
      read -r secs kib status < <("$runstat" "${cmd[@]}")
      [[ $status == 0 ]] || { echo "$tool failed with status $status on $label" >&2; exit 1; }
      echo "$run $tool $secs $kib" >> "$results"
    done
  done
  [[ $mode == x ]] && rm -rf "$root/out"
  local line="| $label"
  for tool in xtrova tar bsdtar; do
    local t m
    t=$(awk -v t=$tool '$2==t {print $3}' "$results" | median)
    m=$(awk -v t=$tool '$2==t {print $4}' "$results" | median)
    line+=$(printf ' | %8.4f s %7.1f MiB' "$t" "$(echo "$m" | awk '{print $1/1024}')")
  done
  for peer in tar bsdtar; do
    local r
    r=$(awk -v p=$peer '$2=="xtrova" {x[$1]=$3} $2==p {q[$1]=$3} END {for (i in x) print x[i]/q[i]}' "$results" | median)
    line+=$(printf ' | %5.2f' "$r")
  done
  echo "$line |"
  rm -f "$results"
}

echo "xtrova vs GNU tar $(tar --version | head -1 | awk '{print $NF}') and $(bsdtar --version | awk '{print $1, $2}'), $RUNS runs, medians"
echo "| case | xtrova | GNU tar | bsdtar | xtrova/tar | xtrova/bsdtar |"
echo "|---|---|---|---|---|---|"
for c in $CASES; do
  case $c in
    a) payload a "$FILES_A" 20 1 65536
       measure "a: $FILES_A files 1 B-64 KiB, tmpfs" "$WORK/a" x "$SHM"
       measure "a: $FILES_A files 1 B-64 KiB, disk" "$WORK/a" x "$WORK" ;;
    b) payload b 1 1 $((SIZE_B_MB << 20)) $((SIZE_B_MB << 20))
       measure "b: one $SIZE_B_MB MiB file, tmpfs" "$WORK/b" x "$SHM"
       measure "b: one $SIZE_B_MB MiB file, disk" "$WORK/b" x "$WORK" ;;
    c) payload c "$FILES_C" 20 0 16
       measure "c: $FILES_C files 0-16 B, tmpfs" "$WORK/c" x "$SHM"
       measure "c: $FILES_C files 0-16 B, disk" "$WORK/c" x "$WORK" ;;
    d) payload c "$FILES_C" 20 0 16
       measure "d: list $FILES_C entries" "$WORK/c" t "$SHM"
       echo "(d) xtrova's directory: $FILES_C records of 20 bytes = $(awk -v n="$FILES_C" 'BEGIN {printf "%.1f", n*20/1048576}') MiB, and the names; goal: peak at most twice the archive's directory + 8 MiB" ;;
    *) echo "unknown case $c" >&2; exit 1 ;;
  esac
done
