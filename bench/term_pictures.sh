#!/usr/bin/env bash
# The graphics modes in a terminal:
#   bytes and CPU of a whole frame (sixel and kitty) and of one changed line,
#   against the window's scaling of the same frame in the same run, on the
#   sample's menu and glyfall's title as dumped headless (bench_term_pictures);
#   and in Debian's xterm as a VT340 under an Xvfb of the script's own, from
#   xterm's log of what it was sent: the title screen's blinks (bytes per
#   update), the waiting menu (bytes a second) and glyfall playing (bytes a
#   second, with the row falling), and the launcher's CPU meanwhile.
# Usage: bench/term_pictures.sh [BUILD-DIR] [SECONDS]
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-5}
bin=$(realpath "$build/bin")
for p in pellavon bench_term_pictures; do
  [ -x "$bin/$p" ] || { echo "no $bin/$p: build $build first" >&2; exit 1; }
done
hz=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/term-pictures-bench.XXXXXX)
pids=()
cleanup() {
  stop_pids
  rm -rf "$work"
}
trap cleanup EXIT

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

command -v xterm >/dev/null && command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "xterm, Xvfb or xdotool missing: no figures from a real terminal" >&2; exit 0; }
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display
sample terminal
log=$work/xterm.log
xterm -ti vt340 -geometry 120x45+0+0 -T term-pictures-bench -l -lf "$log" \
  -e env XDG_DATA_HOME="$work/xdg-term" PELLAVON_VIDEO=terminal "$bin/pellavon" "$work/terminal" 2>/dev/null & xt=$!
pids+=($xt)
size() { stat -c %s "$log" 2>/dev/null || echo 0; }
bytes_over() {  # bytes sent over $seconds
  local a b
  a=$(size); sleep "$seconds"; b=$(size)
  echo $((b - a))
}
# Updates are framed by synchronised-update marks: their sizes in order.
updates_after() {
  grep -obaP '\x1b\[\?2026[hl]' "$log" | awk -F: -v from="$1" '
    $1 >= from && $2 ~ /h$/ { start = $1 }
    $1 >= from && $2 ~ /l$/ && start != "" { print $1 - start; start = "" }'
}
for _ in $(seq 100); do [ "$(size)" -gt 0 ] && break; sleep 0.1; done
sleep 5  # the title builds up, then blinks
from=$(size)
sleep "$seconds"
updates_after "$from" | sort -n | awk -v s="$seconds" '
  { v[NR] = $1; sum += $1 }
  END { if (NR) printf "xterm: title screen, %d updates in %d s: median %d bytes, max %d bytes each\n", NR, s, v[int((NR + 1) / 2)], v[NR] }'
launcher=$(descendant pellavon "$xt")
win=$(xdotool search --name '^term-pictures-bench$' | head -1)
a=$(size)
xdotool mousemove --window "$win" 1 1 key Return
sleep 3
echo "xterm: from the title to the menu: $(( $(size) - a )) bytes"
echo "xterm: the menu waiting: $(( $(bytes_over) / seconds )) bytes a second"
# The glyfall entry, its article, RUN, and a game (the letter a). The
# picture is at (38, 41) in this xterm (6 x 13 cells, 120 x 45, 2 pixels of
# border); xterm reports the pointer in pixels.
xdotool mousemove --window "$win" $((38 + 560)) $((41 + (225 * 480 + 349) / 350)) click 1
sleep 1
xdotool mousemove --window "$win" 1 1 key Return
sleep 2
xdotool mousemove --window "$win" $((38 + 100)) $((41 + (338 * 480 + 349) / 350)) click 1
sleep 3
xdotool mousemove --window "$win" 1 1 key a
sleep 2
game=$(descendant glyfall "$xt")
echo "xterm: launcher ${launcher:-not found}, glyfall ${game:-not found}"
before=$(cpu_ticks "$launcher" ${game:+"$game"})
sent=$(bytes_over)
after=$(cpu_ticks "$launcher" ${game:+"$game"})
echo "xterm: glyfall playing: $((sent / seconds)) bytes a second;" \
  "launcher and game $(awk -v u=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f%%", 100 * u / hz / s }') of one core"
