#!/usr/bin/env bash
# What opening a window costs, on an Xvfb of the script's own (a display
# without a GPU): bench_window_start opens a window and shows a text
# screen in a fresh process; the time from its start to that frame being
# on the window (median and max of RUNS), its peak resident memory and
# that of the renderer probe it ran, if any. Measured, taking turns:
#   the choice the window makes by itself (Xvfb offers no direct
#   rendering: decided without a GL driver);
#   PELLAVON_SDL_RENDER=ask, which asks the card as on a display that
#   does offer it -- the first window of a session (nothing kept: the
#   probe runs) and a later one (its answer kept in the cache folder);
#   PELLAVON_SDL_RENDER=cpu, no choice to make: the reference;
#   PELLAVON_SDL_RENDER=gpu, the card's renderer (here the CPU's GL).
# Usage: bench/window_start.sh [BUILD-DIR] (default build/release); RUNS=N
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
build=${1:-build/release}
runs=${RUNS:-20}
bin=$(realpath "$build/bin")
[ -x "$bin/bench_window_start" ] || { echo "no $bin/bench_window_start (build $build first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 1; }
bench_work window-start
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }

one() {  # choice -> "microseconds-to-first-frame peak-RSS-KB probe-peak-RSS-KB"
  local how=$1
  case $how in
    auto) how= ;;
    first) how=ask; rm -rf "$XDG_CACHE_HOME" ;;
    kept) how=ask ;;
  esac
  env DISPLAY=:"$display" SDL_AUDIODRIVER=dummy ${how:+PELLAVON_SDL_RENDER=$how} "$bin/bench_window_start"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

one auto >/dev/null  # the libraries into the cache
choices="auto first kept cpu gpu"
declare -A ms rss child
for _ in $(seq "$runs"); do
  for c in $choices; do
    read -r t r p < <(one "$c")
    ms[$c]="${ms[$c]:-} $t"
    rss[$c]="${rss[$c]:-} $r"
    child[$c]="${child[$c]:-} ${p:-0}"
  done
done
echo "runs: $runs ($build), load: $(cut -d' ' -f1-3 /proc/loadavg)"
row() {  # label choice
  # shellcheck disable=SC2086
  printf '%-40s %-32s %-9s %s\n' "$1" "$(stats ${ms[$2]})" "$(median ${rss[$2]}) KB" "$(median ${child[$2]}) KB"
}
printf '%-40s %-32s %-9s %s\n' "" "start -> first frame shown" "peak RSS" "probe's peak RSS (medians)"
row "the window's own choice" auto
row "=ask, first window (the probe runs)" first
row "=ask, answer kept" kept
row "reference: PELLAVON_SDL_RENDER=cpu" cpu
row "PELLAVON_SDL_RENDER=gpu" gpu
