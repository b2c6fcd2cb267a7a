#!/usr/bin/env bash
# CPU used by a program waiting for a key on the real-time path: runs
# pcdemo in the terminal front-end inside a detached tmux session for a
# while and reads its utime + stime from /proc.
# Usage: bench/idle_cpu.sh [build-dir] [seconds]
set -euo pipefail
build=${1:-build/release}
seconds=${2:-10}
demo=$(realpath "$build/bin/pcdemo")
[ -x "$demo" ] || { echo "no $demo (build pcdemo first)" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

session=pellavon-idle-$$
sock=$(mktemp -u /tmp/pellavon-idle-tmux.XXXXXX)
cleanup() { tmux -S "$sock" kill-server 2>/dev/null || true; rm -f "$sock"; }
trap cleanup EXIT

tmux -S "$sock" new-session -d -s "$session" -x 100 -y 30 \
  "env PELLAVON_VIDEO=terminal TERM=xterm-256color '$demo'"
pid=""
for _ in $(seq 50); do
  pid=$(pgrep -f -n -x "$demo" || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "pcdemo did not start" >&2; exit 1; }
sleep 1  # let start-up settle

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
tmux -S "$sock" send-keys -t "$session" Escape
used=$((after - before))
awk -v u="$used" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "pcdemo waiting for a key: %.2f s CPU in %d s = %.3f%% of one core\n", u / hz, s, 100 * u / hz / s }'
