#!/usr/bin/env bash
# vexum against GNU du over the same tree: `vexum X:\ /A /ND` (the totals)
# against `du -s --apparent-size`, and `vexum X:\ /A` (a line a file)
# against `du -a --apparent-size`, warm cache, the median of several runs each
# (taking turns), with the peak resident memory of each (/usr/bin/time). Also runs
# vexum on a tenth of the tree, so memory that grew with the tree would show.
#
#   bench/vexum_vs_du.sh [TREE...]   TREE: existing directories to measure
#
# Without TREE two trees are made in a temporary directory and removed
# after: 100,000 files (10 x 10 directories of 1,000 files of assorted
# sizes), and one shaped like real ones (about 3,000 small folders with
# lower-case names five levels deep, ten files each, and a few links to
# folders and files beside them). Try also `bench/vexum_vs_du.sh /usr`.
# VEXUM names the program (default: build/release/bin/vexum; build it with
# `cmake --preset release && cmake --build --preset release --target vexum`).
# RUNS sets the number of timed runs of each (default 5).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
vexum="${VEXUM:-$repo/build/release/bin/vexum}"
runs="${RUNS:-5}"
if [[ ! -x "$vexum" ]]; then
  echo "no vexum at $vexum (set VEXUM or build the release preset)" >&2
  exit 1
fi
if [[ ! -x /usr/bin/time ]]; then
  echo "needs /usr/bin/time (Debian package: time)" >&2
  exit 1
fi

make_flat() {   # $1: the folder
  local a b d
  for a in $(seq -w 0 9); do
    for b in $(seq -w 0 9); do
      d="$1/D$a/S$b"
      mkdir -p "$d"
      # Sizes from 0 to about 40 KB, different in every directory.
      (cd "$d" && seq -f 'F%04g.DAT' 1 500 | xargs truncate -s "$((10#$a * 4000 + 10#$b * 37))" &&
        seq -f 'G%04g.TXT' 1 500 | xargs truncate -s "$((10#$b * 411 + 1))")
    done
  done
}

make_real() {   # $1: the folder
  local a b c e d
  for a in lib share include src; do
    for b in $(seq 1 12); do
      for c in $(seq 1 8); do
        for e in alpha beta-tools gamma.d delta_x; do
          d="$1/$a/pkg-$b/module$c/$e"
          mkdir -p "$d/data"
          (cd "$d" && truncate -s $((b * 97 + c)) readme.txt config.yaml notes.md &&
            truncate -s $((c * 1031)) lib$b.so.$c core.py main.c util.h &&
            truncate -s 12 data/index.json data/table.csv)
        done
      done
      ln -s "module1" "$1/$a/pkg-$b/current"              # a second name for a folder
      ln -s "../pkg-1/module1/alpha/readme.txt" "$1/$a/pkg-$b/README"
    done
  done
}

trees=("$@")
made=""
if [[ ${#trees[@]} -eq 0 ]]; then
  made="$(mktemp -d "${TMPDIR:-/tmp}/vexum-bench.XXXXXX")"
  trap 'rm -rf "$made"' EXIT
  echo "making 100,000 files in $made/flat and a tree like real ones in $made/real ..."
  mkdir -p "$made/flat" "$made/real"
  make_flat "$made/flat"
  make_real "$made/real"
  trees=("$made/flat" "$made/real")
fi

measure() {   # $1: the tree
local tree="$1"
tree="$(cd "$tree" && pwd)"
if [[ "$tree" == *[,\;\|]* ]]; then
  echo "the tree's path may not hold , ; or | (they separate PELLAVON_DRIVES)" >&2
  exit 1
fi
files=$(find "$tree" -type f | wc -l)
first="$(find "$tree" -mindepth 1 -maxdepth 1 -type d | sort | head -1)"

vexum_env=(env PELLAVON_VIDEO=headless "PELLAVON_DRIVES=X=$tree" 'PELLAVON_CWD=X:\')
run_vexum() { "${vexum_env[@]}" "$vexum" "$1" /A /ND; }   # $1: the DOS path to scan
run_vexum_list() { "${vexum_env[@]}" "$vexum" 'X:\' /A; }
run_du() { du -s --apparent-size "$tree"; }
run_du_all() { du -a --apparent-size "$tree"; }   # a line a file, as vexum's /A writes

# Wall time of one run in seconds.
one_time() {
  local s e
  s=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  e=$EPOCHREALTIME
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Peak resident memory in KB of one run.
peak_rss() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }

# Warm the cache and check that both see the tree.
run_du >/dev/null
run_vexum 'X:\' >/dev/null
# The total is right-aligned in its column: "    3 bytes in 1 file   ...".
summary="$(run_vexum 'X:\' | tr -d '\r' | grep ' bytes in ' | sed -E 's/^ +//; s/  .*//' || true)"
echo "tree: $tree ($files files)"
echo "vexum: $summary"
echo "du -sb: $(du -sb "$tree" | cut -f1) bytes (directories' own sizes included)"

sub="X:\\$(basename "$first")"
# Median of $runs each, the programs taking turns so a busy machine hurts both alike.
vts=() dts=() lts=() ats=() sts=()
for _ in $(seq "$runs"); do
  vts+=("$(one_time run_vexum 'X:\')")
  lts+=("$(one_time run_vexum_list)")
  dts+=("$(one_time run_du)")
  ats+=("$(one_time run_du_all)")
  sts+=("$(one_time run_vexum "$sub")")
done
vt=$(median "${vts[@]}") dt=$(median "${dts[@]}") lt=$(median "${lts[@]}") at=$(median "${ats[@]}") st=$(median "${sts[@]}")
vr=$(peak_rss "${vexum_env[@]}" "$vexum" 'X:\' /A /ND)
dr=$(peak_rss du -s --apparent-size "$tree")
sr=$(peak_rss "${vexum_env[@]}" "$vexum" "$sub" /A /ND)

printf '%-36s %9s %14s\n' "" "median (s)" "peak RSS (KB)"
printf '%-36s %9s %14s\n' "vexum X:\\ /A /ND" "$vt" "$vr"
printf '%-36s %9s %14s\n' "du -s --apparent-size" "$dt" "$dr"
printf '%-36s %9s %14s\n' "vexum X:\\ /A (a line a file)" "$lt" ""
printf '%-36s %9s %14s\n' "du -a --apparent-size" "$at" ""
printf '%-36s %9s %14s\n' "vexum $sub /A /ND (first folder)" "$st" "$sr"
awk -v v="$vt" -v d="$dt" -v l="$lt" -v a="$at" 'BEGIN { if (d > 0) printf "ratio vexum/du -s: %.2f, vexum /A/du -a: %.2f\n", v / d, l / a }'
}

for t in "${trees[@]}"; do
  measure "$t"
  echo
done
