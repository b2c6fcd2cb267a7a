#!/usr/bin/env bash
# The graphics modes in a terminal:
#   bytes and CPU of a whole frame (sixel and kitty) and of one changed line,
#   against the window's scaling of the same frame in the same run, on the
#   sample's menu and glyfall's title as dumped headless (bench_term_pictures);
#   and in Debian's xterm as a VT340 (and kitty, where it is installed) under
#   an Xvfb of the script's own, from a log of what the terminal was sent:
#   the title screen's blinks (bytes per update), the waiting menu (bytes a
#   second) and glyfall playing (bytes a second, with the row falling), and
#   the launcher's and game's CPU meanwhile.
# Usage: bench/term_pictures.sh [BUILD-DIR] [SECONDS] (CPU is counted in clock
# ticks: 10 s tells 0.1% of a core apart)
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-10}
bin=$(realpath "$build/bin")
for p in pellavon bench_term_pictures; do
  [ -x "$bin/$p" ] || { echo "no $bin/$p: build $build first" >&2; exit 1; }
done
hz=$(getconf CLK_TCK)
bench_work term-pictures-bench

sample() {  # a fresh copy of the built sample issue
  rm -rf "$work/$1"
  cp -r "$build/issue/disk" "$work/$1"
  rm -f "$work/$1/GO1.BAT"
}

# The screens, headless: the menu, glyfall's title and a game with its row.
sample headless
XDG_DATA_HOME=$work/xdg-headless PELLAVON_VIDEO=headless PELLAVON_DUMP=$work/screens PELLAVON_DRIVES= PELLAVON_CWD= \
  PELLAVON_KEYS='wait:40 Enter wait:5 dump:menu click:560,225 wait:5 Enter wait:10 click:100,338 wait:60 dump:glyfall a wait:60 dump:game' \
  "$bin/pellavon" "$work/headless" >/dev/null 2>&1 || true
PELLAVON_BENCH_SCREENS=$work/screens "$bin/bench_term_pictures" --benchmark_counters_tabular=true

command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "Xvfb or xdotool missing: no figures from a real terminal" >&2; exit 0; }
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

# A run in a real terminal: what it was sent is logged by script(1) between
# the terminal and the launcher. Keys go where the pointer is (no window
# manager), so the pointer rests on the window's corner.
live() {  # NAME, then the terminal's command line up to its -e
  local name=$1 log=$work/$1.log t win a launcher game before after sent
  shift
  sample "$name"
  "$@" sh -c "XDG_DATA_HOME=$work/xdg-$name PELLAVON_VIDEO=terminal script -q -f -c '$bin/pellavon $work/$name 2>/dev/null' $log" \
    >/dev/null 2>&1 & t=$!
  pids+=($t)
  size() { stat -c %s "$log" 2>/dev/null || echo 0; }
  bytes_over() {
    local a b
    a=$(size); sleep "$seconds"; b=$(size)
    echo $((b - a))
  }
  for _ in $(seq 100); do [ "$(size)" -gt 0 ] && break; sleep 0.1; done
  sleep 5  # the title builds up, then blinks
  from=$(size)
  sleep "$seconds"
  # Updates are framed by synchronised-update marks: their sizes.
  grep -obaP '\x1b\[\?2026[hl]' "$log" | awk -F: -v from="$from" '
    $1 >= from && $2 ~ /h$/ { start = $1 }
    $1 >= from && $2 ~ /l$/ && start != "" { print $1 - start; start = "" }' | sort -n |
    awk -v n="$name" -v s="$seconds" '{ v[NR] = $1 }
      END { if (NR) printf "%s: title screen, %d updates in %d s: median %d bytes, max %d bytes each\n", n, NR, s, v[int((NR + 1) / 2)], v[NR] }'
  win=$(xdotool search --name "^term-pictures-$name\$" | head -1)
  a=$(size)
  xdotool mousemove --window "$win" 1 1 key Return
  sleep 3
  echo "$name: from the title to the menu: $(($(size) - a)) bytes"
  echo "$name: the menu waiting: $(($(bytes_over) / seconds)) bytes a second"
  # The glyfall entry, its article's R(un), and a game (the letter a).
  xdotool key Down Down Down Return
  sleep 2
  xdotool key r
  sleep 3
  xdotool key a
  sleep 2
  launcher=$(descendant pellavon "$t")
  game=$(descendant glyfall "$t")
  before=$(cpu_ticks ${launcher:+"$launcher"} ${game:+"$game"})
  sent=$(bytes_over)
  after=$(cpu_ticks ${launcher:+"$launcher"} ${game:+"$game"})
  echo "$name: glyfall playing: $((sent / seconds)) bytes a second;" \
    "launcher and game $(awk -v u=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f%%", 100 * u / hz / s }') of one core"
  xdotool key ctrl+F9
  sleep 1
  # script(1) outlives a terminal killed under it and keeps the launcher's
  # terminal open: it goes first.
  local s
  s=$(descendant script "$t")
  [ -n "$s" ] && kill "$s" 2>/dev/null
  kill "$t" 2>/dev/null || true
}

if command -v xterm >/dev/null; then
  live xterm xterm -ti vt340 -geometry 120x45+0+0 -T term-pictures-xterm -e
else
  echo "no xterm: its figures are left out" >&2
fi
if command -v kitty >/dev/null; then
  # kitty draws with OpenGL: Mesa's software renderer does on Xvfb.
  live kitty kitty -o initial_window_width=800 -o initial_window_height=600 -o remember_window_size=no \
    -T term-pictures-kitty
fi
