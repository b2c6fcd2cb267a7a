#!/usr/bin/env bash
# The launcher's hand-over times on the sample issue, headless:
#   request -> program: from the R key on an article to the first screen of
#                       its program (the shell ends, GO1.BAT is read, the
#                       program starts and draws),
#   program -> menu:    from the key that ends the program to the menu
#                       drawn again (GO1.BAT's go line, the shell's start).
# The program is VIDEZO (the Closing Screen entry), whose own work is a
# screenful of cells. Times come from the screen dumps the key script asks
# for at those moments (a Space that the article and the menu ignore goes
# first, so each dump is taken at the wait for input of the screen drawn);
# the virtual clock of a headless run never sleeps.
#
# Each build given is measured in turn, run by run (later ones as ratios
# of the first's medians), on a quiet disk and on
# a busy one: writers of the script's own (bench_lib.sh's start_busy),
# each writing 32 MB and flushing it, over and over, in the folder the
# issue runs in (as a build or a copy beside the reader does). The time a small file's flush takes
# there is measured in the same run, as the reference.
#
# Usage: bench/launch_latency.sh [BUILD-DIR...] (default build/release)
#        RUNS=N (20), DISK=quiet|busy|both (both), WORK=folder (a new one in TMPDIR)
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
cd "$(dirname "$0")/.."
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/release)
runs=${RUNS:-20}
disk=${DISK:-both}
for b in "${builds[@]}"; do
  if [ ! -x "$b/bin/pellavon" ]; then
    echo "build $b first (cmake --preset release && cmake --build --preset release)" >&2
    exit 1
  fi
done
sample_issue_of "${builds[@]}" || exit 1
bench_work launch-latency "${WORK:-}"

# One hand-over there and back with build $1: "request-us menu-us".
one() {
  local build=$1 run=$work/run
  rm -rf "$run"
  mkdir -p "$run"
  cp -r "$issue" "$run/issue"
  # Start at the menu on the Closing Screen entry (entry 13): no title.
  sed -i '6s/.*/13\r/' "$run/issue/STATUS.QRY"
  XDG_DATA_HOME="$run/xdg" PELLAVON_VIDEO=headless PELLAVON_DUMP="$run/dump" \
    PELLAVON_KEYS='Enter Space dump:t0 R dump:t1 Enter Space dump:t2' \
    "$build/bin/pellavon" "$run/issue" /C >/dev/null 2>"$run/err" || true
  for t in t0 t1 t2; do
    [ -f "$run/dump/$t.txt" ] || { echo "$build: no $t dump:" >&2; cat "$run/err" >&2; exit 1; }
  done
  grep -q "Thank you for reading" "$run/dump/t1.txt" || { echo "$build: t1 is not the closing screen" >&2; exit 1; }
  grep -q "►► Closing Screen" "$run/dump/t2.txt" || { echo "$build: t2 is not the menu" >&2; exit 1; }
  local t0 t1 t2
  t0=$(file_ns "$run/dump/t0.txt"); t1=$(file_ns "$run/dump/t1.txt"); t2=$(file_ns "$run/dump/t2.txt")
  echo "$(( (t1 - t0) / 1000 )) $(( (t2 - t1) / 1000 ))"
}

echo "runs: $runs, issue from $issue, in $work"
if [ "$disk" = quiet ] || [ "$disk" = both ]; then measure_handover quiet one; fi
if [ "$disk" = busy ] || [ "$disk" = both ]; then
  start_busy "$work"
  measure_handover busy one
  stop_busy "$work"
fi
