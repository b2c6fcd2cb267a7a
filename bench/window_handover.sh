#!/usr/bin/env bash
# The hand-over in the window, as the reader sees it, on an Xvfb of the
# script's own (1920 x 1200, so the window opens at its default 1440 x 1080):
#   request -> program: R on the Closing Screen article until VIDEZO's
#                       screen is on the window,
#   program -> menu:    the key that ends VIDEZO until the menu is.
# bench_window_handover sends the keys (XTest) and watches the window's
# pixels (bench/window_handover.cpp); each build's launcher runs ROUNDS
# rounds in a session of its own, builds taking turns session by session,
# on a quiet disk and on a busy one (bench_lib.sh's writers), with a small
# file's flush there as the reference.
#
# Usage: bench/window_handover.sh [BUILD-DIR...] (default build/release)
#        RUNS=sessions a build (3), ROUNDS=rounds a session (10),
#        DISK=quiet|busy|both (both), BENCH=the bench_window_handover to use
#        (the first build's)
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
cd "$(dirname "$0")/.."
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/release)
runs=${RUNS:-3}
rounds=${ROUNDS:-10}
disk=${DISK:-both}
bench=${BENCH:-${builds[0]}/bin/bench_window_handover}
[ -x "$bench" ] || { echo "no $bench (build ${builds[0]} first, or give BENCH=)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 1; }
for b in "${builds[@]}"; do
  [ -x "$b/bin/pellavon" ] || { echo "no $b/bin/pellavon" >&2; exit 1; }
done
sample_issue_of "${builds[@]}" || exit 1
bench_work window-handover
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }

# One session of build $1: its launcher at the menu on the Closing Screen
# entry, the rounds' "request-us menu-us" lines on standard output.
session() {
  local build=$1 run=$work/run launcher rc=0
  rm -rf "$run"
  mkdir -p "$run"
  cp -r "$issue" "$run/issue"
  sed -i '6s/.*/13\r/' "$run/issue/STATUS.QRY"   # the menu on entry 13: no title
  DISPLAY=:$display SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$run/data" XDG_CONFIG_HOME="$run/config" \
    "$build/bin/pellavon" "$run/issue" >/dev/null 2>"$run/err" & launcher=$!
  DISPLAY=:$display "$bench" "$rounds" || rc=$?
  kill "$launcher" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
  [ "$rc" = 0 ] || { echo "$build: the session failed; the launcher said:" >&2; cat "$run/err" >&2; exit 1; }
}

echo "sessions: $runs x $rounds rounds a build, window 1440 x 1080 on Xvfb :$display, issue from $issue"
if [ "$disk" = quiet ] || [ "$disk" = both ]; then measure_handover quiet session; fi
if [ "$disk" = busy ] || [ "$disk" = both ]; then
  start_busy "$work"
  measure_handover busy session
  stop_busy "$work"
fi
