#!/usr/bin/env bash
# What opening a window costs, on an Xvfb of the script's own (a display
# without a GPU): bench_window_start opens a window and shows a text
# screen in a fresh process; the time from its start to that frame being
# on the window (median and max of RUNS) and its peak resident memory, for
# the choice the window makes by itself against PELLAVON_SDL_RENDER=cpu
# (no choice to make: the reference, measured in the same run, taking
# turns) and PELLAVON_SDL_RENDER=gpu (the card's renderer, here the one
# the CPU runs).
# Usage: bench/window_start.sh [BUILD-DIR] (default build/release); RUNS=N
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
build=${1:-build/release}
runs=${RUNS:-20}
bin=$(realpath "$build/bin")
[ -x "$bin/bench_window_start" ] || { echo "no $bin/bench_window_start (build $build first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 1; }
work=$(mktemp -d /tmp/window-start.XXXXXX)
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
pids=()
cleanup() {
  stop_pids
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }

one() {  # render-choice -> "microseconds-to-first-frame peak-RSS-KB"
  env DISPLAY=:"$display" SDL_AUDIODRIVER=dummy ${1:+PELLAVON_SDL_RENDER=$1} "$bin/bench_window_start"
}

one "" >/dev/null  # the libraries into the cache
declare -A ms rss
for _ in $(seq "$runs"); do
  for c in auto cpu gpu; do
    read -r t r < <(one "${c/auto/}")
    ms[$c]="${ms[$c]:-} $t"
    rss[$c]="${rss[$c]:-} $r"
  done
done
echo "runs: $runs ($build), load: $(cut -d' ' -f1-3 /proc/loadavg)"
row() {  # label choice
  # shellcheck disable=SC2086
  printf '%-38s %-32s %s KB\n' "$1" "$(stats ${ms[$2]})" "$(printf '%s\n' ${rss[$2]} | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
}
printf '%-38s %-32s %s\n' "" "start -> first frame shown" "peak RSS (median)"
row "the window's own choice" auto
row "reference: PELLAVON_SDL_RENDER=cpu" cpu
row "PELLAVON_SDL_RENDER=gpu" gpu
