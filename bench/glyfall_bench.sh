#!/usr/bin/env bash
# glyfall's figures:
#   CPU in the window (an Xvfb of its own) while the title cycle runs and
#   while a game waits for keys with the row falling, against pcdemo
#   waiting for a key in the same run (the layer's idle reference);
#   start-up on the sample issue, headless: from the R key on the Glyfall
#   article to the game's first wait for input (the title drawn), and from
#   ESC on the title to the shell's menu again (as bench/launch_latency.sh).
# Usage: bench/glyfall_bench.sh [BUILD-DIR] [SECONDS]; RUNS=N for start-up
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-10}
runs=${RUNS:-20}
bin=$(realpath "$build/bin")
for p in glyfall pcdemo pellavon; do
  [ -x "$bin/$p" ] || { echo "no $bin/$p: build $build first" >&2; exit 1; }
done
hz=$(getconf CLK_TCK)
bench_work glyfall-bench
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

cpu() {  # label pid -> percent of one core over $seconds
  local used
  used=$(cpu_ticks_over "$seconds" "$2")
  awk -v l="$1" -v u="$used" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-44s %.3f%% of one core\n", l, 100 * u / hz / s }'
}

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  if start_xvfb; then
    export DISPLAY=:$display SDL_AUDIODRIVER=dummy
    PELLAVON_VIDEO=sdl "$bin/pcdemo" & demo=$!
    pids+=($demo)
    sleep 1
    cpu "reference: pcdemo waiting for a key" "$demo"
    kill "$demo"; wait "$demo" 2>/dev/null || true
    mkdir -p "$work/c"
    PELLAVON_VIDEO=sdl PELLAVON_DRIVES="C=$work/c" PELLAVON_CWD='C:\' "$bin/glyfall" & game=$!
    pids+=($game)
    sleep 1
    cpu "glyfall: title cycle (animation, waits)" "$game"
    xdotool search --sync --onlyvisible --pid "$game" windowfocus --sync 2>/dev/null || true
    xdotool key a
    sleep 1
    cpu "glyfall: play loop waiting, row falling" "$game"
    kill "$game"; wait "$game" 2>/dev/null || true
  else
    echo "Xvfb did not start: window not measured"
  fi
else
  echo "Xvfb or xdotool missing: window not measured"
fi

toGame=()
toMenu=()
for i in $(seq "$runs"); do
  run="$work/run$i"
  mkdir -p "$run"
  cp -r "$build/issue/disk" "$run/issue"
  # Start at the menu on the Glyfall entry (entry 12): no title screen.
  sed -i '6s/.*/12\r/' "$run/issue/STATUS.QRY"
  XDG_DATA_HOME="$run/xdg" PELLAVON_VIDEO=headless PELLAVON_DUMP="$run/dump" \
    PELLAVON_KEYS='Enter Space dump:t0 R dump:t1 Esc Space dump:t2' \
    "$bin/pellavon" "$run/issue" /C >/dev/null 2>"$run/err" || true
  for t in t0 t1 t2; do
    [ -f "$run/dump/$t.txt" ] || [ -f "$run/dump/$t.png" ] || { echo "run $i: no $t dump" >&2; cat "$run/err" >&2; exit 1; }
  done
  [ -f "$run/dump/t1.png" ] || { echo "run $i: t1 is not the game's screen" >&2; exit 1; }
  grep -q "►► Glyfall Typing Game" "$run/dump/t2.txt" || { echo "run $i: t2 is not the menu" >&2; exit 1; }
  # The title is drawn when its dump begins (the file made); the ESC is
  # read once the PNG is written. Encoding the PNG counts in neither.
  t0=$(file_ns "$run/dump/t0.txt"); t2=$(file_ns "$run/dump/t2.txt")
  t1drawn=$(file_birth_ns "$run/dump/t1.png"); t1written=$(file_ns "$run/dump/t1.png")
  toGame+=($(( (t1drawn - t0) / 1000 )))
  toMenu+=($(( (t2 - t1written) / 1000 )))
done
echo "start-up runs: $runs ($build)"
echo "R on the article -> glyfall's title drawn: $(stats "${toGame[@]}")"
echo "ESC on the title -> the shell's menu:      $(stats "${toMenu[@]}")"
