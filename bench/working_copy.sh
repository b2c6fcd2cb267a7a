#!/usr/bin/env bash
# What the first start on a read-only issue costs in time and in bytes
# written, with the layered working copy (the folders only; the files are
# read from the issue until a program changes one) against a whole copy in
# the same run. The whole copy is what an issue folder gets whose name
# cannot be a drive's layer: the same issue, in a folder whose name holds
# a comma.
#   sample   the sample issue, read-only
#   big      the same with a 256 MB file of data (no holes)
# Each start is the first (a fresh data folder), headless: from the menu
# (on the Closing Screen entry) the reader runs the entry's program and
# comes back to the menu, so the shell writes its status file and GO1.BAT
# and a program runs from the issue; the run ends when its keys are used up.
#   seconds  wall time of the launcher run
#   written  bytes the launcher and its programs handed to the file system
#            (write_bytes of /proc/PID/io, children included)
#   copy     bytes the working copy takes on the disk (du)
#
# Usage: bench/working_copy.sh [BUILD-DIR] [RUNS] (default build/release, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-3}
if [ ! -x "$build/bin/pellavon" ]; then
  echo "build $build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

# One first start on an issue: prints "SECONDS WRITTEN COPY".
measure() {
  local issue=$1 out=$work/run
  rm -rf "$out"
  mkdir -p "$out"
  # A shell of our own runs the launcher and reads its own I/O counters
  # once the launcher is reaped (they then hold the launcher's and its
  # programs').
  XDG_DATA_HOME="$out/xdg" XDG_STATE_HOME="$out/state" PELLAVON_VIDEO=headless PELLAVON_DUMP="$out/dump" \
    PELLAVON_KEYS='Enter Space R Enter Space dump:menu' \
    sh -c 'start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N);
           echo "$start $end $(sed -n "s/^write_bytes: //p" /proc/$$/io)"' sh \
    "$build/bin/pellavon" "$issue" /C >"$out/figures"
  read -r start end written <"$out/figures"
  grep -q "►► Closing Screen" "$out/dump/menu.txt" 2>/dev/null ||
    { echo "$issue: the run did not come back to the menu" >&2; exit 1; }
  local copy
  copy=$(du -s --block-size=1 "$out/xdg/pellavon/issues" | cut -f1)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}') $written $copy"
}

# The issue as it came, read-only, in a folder of either kind.
make_issue() {
  local dir=$1 big=$2
  mkdir -p "$(dirname "$dir")"
  cp -r "$build/issue/disk" "$dir"
  sed -i '6s/.*/13\r/' "$dir/STATUS.QRY"
  if [ "$big" = yes ]; then head -c $((256 << 20)) /dev/zero >"$dir/BIG.DAT"; fi
  chmod -R a-w "$dir"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.3g", a / b; else printf "-"}'; }

printf '%-7s %-8s %9s %12s %12s\n' issue copy seconds written "copy bytes"
for kind in sample big; do
  big=no
  [ "$kind" = big ] && big=yes
  make_issue "$work/$kind/layered/issue" "$big"
  make_issue "$work/$kind/whole,copy/issue" "$big"
  sync
  tl=0 tw=0 wl=0 ww=0 cl=0 cw=0
  for _ in $(seq "$runs"); do
    read -r s w c < <(measure "$work/$kind/whole,copy/issue")
    printf '%-7s %-8s %9s %12s %12s\n' "$kind" whole "$s" "$w" "$c"
    tw=$(awk -v a="$tw" -v b="$s" 'BEGIN {print a + b}'); ww=$((ww + w)); cw=$((cw + c))
    read -r s w c < <(measure "$work/$kind/layered/issue")
    printf '%-7s %-8s %9s %12s %12s\n' "$kind" layered "$s" "$w" "$c"
    tl=$(awk -v a="$tl" -v b="$s" 'BEGIN {print a + b}'); wl=$((wl + w)); cl=$((cl + c))
  done
  printf '%-7s layered / whole: time %s, bytes written %s, copy %s\n' "$kind" \
    "$(ratio "$tl" "$tw")" "$(ratio "$wl" "$ww")" "$(ratio "$cl" "$cw")"
done
