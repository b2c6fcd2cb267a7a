#!/usr/bin/env bash
# The graphics shell as a program, against the text shell (/C) on the same
# sample issue in the same run: start to the first menu frame (a headless
# run that quits at once), the CPU the menu uses while it waits for a key
# headless (virtual time: CPU per second of the PC's clock) and in the
# window on an Xvfb of its own (utime + stime from /proc), the same for the
# title screen (its "Press any key." blinking), and a screenshot of the
# menu's window.
# Usage: bench/graphics_shell.sh [build-dir] [seconds] [screenshot.png]
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
build=${1:-build/release}
seconds=${2:-10}
shot=${3:-}
bin=$(realpath "$build/bin")
[ -x "$bin/qrx" ] || { echo "no $bin/qrx (build qrx first)" >&2; exit 1; }
[ -d "$build/issue/disk" ] || { echo "no $build/issue/disk (build sample_issue first)" >&2; exit 1; }
bench_work graphics-shell
cp -r "$build/issue/disk" "$work/issue"
status() {  # [menu position]: 1 (no title screen) unless given; 0 plays the title
  printf '%s\r\n' "Status file for ZENTROVA PUBLISHING" "Zentrova Publishing" "12" "The Craft Issue" \
    "1" "${1:-1}" "0" "0" "Autumn 1993" > "$work/issue/STATUS.QRY"
}
qrx() {  # keys switches...
  local keys=$1; shift
  status
  (cd "$work/issue" && env PELLAVON_VIDEO=headless PELLAVON_MACHINE=vga "PELLAVON_DRIVES=A=$work/issue" \
     'PELLAVON_CWD=A:\' "PELLAVON_KEYS=$keys" "$bin/qrx" "$@" >/dev/null 2>&1)
}
hz=$(getconf CLK_TCK)

startup() {  # label switches...
  local label=$1; shift
  local runs=20 start end
  start=$(date +%s%N)
  for _ in $(seq $runs); do qrx "Esc y" "$@"; done
  end=$(date +%s%N)
  awk -v l="$label" -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%-44s %.2f ms a run\n", l, ns / n / 1e6 }'
}
startup "start to first menu frame, graphics" 
startup "start to first menu frame, text (/C)" /C

headlessIdle() {  # label switches...
  local label=$1; shift
  # 1820 ticks: 100 s of the PC's clock spent waiting at the menu.
  TIMEFORMAT=%U+%S
  local cpu
  cpu=$( { time qrx "wait:1820 Esc y" "$@"; } 2>&1 )
  awk -v l="$label" -v c="$cpu" 'BEGIN { split(c, p, "+"); printf "%-44s %.3f s CPU per 100 s waiting = %.3f%% of one core\n", l, p[1] + p[2], p[1] + p[2] }'
}
headlessIdle "menu waiting headless, graphics"
headlessIdle "menu waiting headless, text (/C)" /C

if command -v Xvfb >/dev/null; then
  if start_xvfb; then
    window() {  # label menu-position switches...
      local label=$1 pos=$2; shift 2
      status "$pos"
      (cd "$work/issue" && exec env DISPLAY=:$display SDL_AUDIODRIVER=dummy PELLAVON_VIDEO=sdl PELLAVON_MACHINE=vga \
         "PELLAVON_DRIVES=A=$work/issue" 'PELLAVON_CWD=A:\' "$bin/qrx" "$@") & local p=$!
      pids+=($p)
      sleep 2
      local used
      used=$(cpu_ticks_over "$seconds" "$p")
      awk -v l="$label" -v u="$used" -v hz="$hz" -v s="$seconds" \
        'BEGIN { printf "%-44s %.2f s CPU in %d s = %.3f%% of one core\n", l, u / hz, s, 100 * u / hz / s }'
      if [ -n "$shot" ] && [ $# -eq 0 ] && command -v import >/dev/null; then
        DISPLAY=:$display import -window root "$work/root.png" && convert "$work/root.png" -trim "$shot" || true
      fi
      kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true
    }
    window "menu waiting in the window (Xvfb), graphics" 1
    window "menu waiting in the window (Xvfb), text (/C)" 1 /C
    window "title screen in the window, graphics" 0
    window "title screen in the window, text (/C)" 0 /C
  fi
else
  echo "Xvfb missing: the window is not measured"
fi
