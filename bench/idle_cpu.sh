#!/usr/bin/env bash
# CPU used by a program waiting for a key on the real-time path: runs
# pcdemo in the terminal front-end inside a detached tmux session for a
# while and reads its utime + stime from /proc. Twice: once waiting through
# the layer's poll, once with /SPIN (checking the keyboard and the mouse in
# a loop of its own, as many DOS programs wait).
# Usage: bench/idle_cpu.sh [build-dir] [seconds]
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
build=${1:-build/release}
seconds=${2:-10}
demo=$(realpath "$build/bin/pcdemo")
[ -x "$demo" ] || { echo "no $demo (build pcdemo first)" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

sock=$(mktemp -u /tmp/pellavon-idle-tmux.XXXXXX)
cleanup() { tmux -S "$sock" kill-server 2>/dev/null || true; rm -f "$sock"; }
trap cleanup EXIT
hz=$(getconf CLK_TCK)

measure() {
  local label=$1 session=pellavon-idle-$$-$2
  shift 2
  tmux -S "$sock" new-session -d -s "$session" -x 100 -y 30 \
    "exec env PELLAVON_VIDEO=terminal TERM=xterm-256color '$demo' $*"
  # The pane's process is pcdemo itself (exec), so no search by name.
  local pid
  pid=$(tmux -S "$sock" list-panes -t "$session" -F '#{pane_pid}')
  sleep 1  # let start-up settle
  [ -r "/proc/$pid/stat" ] || { echo "pcdemo did not start" >&2; exit 1; }
  local used
  used=$(cpu_ticks_over "$seconds" "$pid")
  tmux -S "$sock" send-keys -t "$session" Escape
  awk -v u="$used" -v hz="$hz" -v s="$seconds" -v what="$label" \
    'BEGIN { printf "pcdemo %s: %.2f s CPU in %d s = %.3f%% of one core\n", what, u / hz, s, 100 * u / hz / s }'
  sleep 0.5
}

measure "waiting for a key" wait
measure "/SPIN, checking for a key in a loop" spin /SPIN
