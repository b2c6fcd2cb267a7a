#!/usr/bin/env bash
# qrx figures: the Google Benchmark program (start-up to the first menu
# frame, opening a 28,000-byte article), then the CPU qrx uses while its
# menu waits for a key on the real-time path (terminal front-end in a
# detached tmux session, utime + stime from /proc).
# Usage: bench/qrx_bench.sh [build-dir] [seconds]
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
build=${1:-build/release}
seconds=${2:-10}
bin=$(realpath "$build/bin")
[ -x "$bin/qrx" ] || { echo "no $bin/qrx (build qrx first)" >&2; exit 1; }

if [ -x "$bin/bench_qrx_startup" ]; then
  "$bin/bench_qrx_startup" --benchmark_min_time=0.5
fi

command -v tmux >/dev/null || { echo "tmux is needed for the idle figure" >&2; exit 1; }
issue=$(mktemp -d /tmp/qrx-idle.XXXXXX)
session=qrx-idle-$$
sock=$(mktemp -u /tmp/qrx-idle-tmux.XXXXXX)
cleanup() { tmux -S "$sock" kill-server 2>/dev/null || true; rm -f "$sock"; rm -rf "$issue"; }
trap cleanup EXIT

crlf() { printf '%s\r\n' "$@"; }
crlf "MENU" "header" "1E:Welcome,WELCOME.TXT," "1SR:Games" "1E:One,ONE.TXT,ONE" "1Z:Back" > "$issue/MENU.QRY"
crlf "CONTENTS" "Welcome" "Welcome to the issue." "" "Games" "Two games." "" > "$issue/CONTENTS.QRY"
crlf "Welcome" "Hello." > "$issue/WELCOME.TXT"
crlf "Status file for ZENTROVA PUBLISHING" "text" "5" "Idle" "1" "1" "0" "0" "May 1993" > "$issue/STATUS.QRY"

tmux -S "$sock" new-session -d -s "$session" -x 100 -y 30 \
  "cd '$issue' && env PELLAVON_VIDEO=terminal PELLAVON_DRIVES='A=$issue' 'PELLAVON_CWD=A:\\' TERM=xterm-256color '$bin/qrx'"
pid=""
for _ in $(seq 50); do
  pid=$(tmux -S "$sock" list-panes -F '#{pane_pid}' 2>/dev/null | head -1 || true)
  [ -n "$pid" ] && pid=$(pgrep -P "$pid" -n -x qrx || echo "$pid")
  [ -n "$pid" ] && [ "$(cat /proc/$pid/comm 2>/dev/null)" = qrx ] && break
  pid=""
  sleep 0.1
done
[ -n "$pid" ] || { echo "qrx did not start" >&2; exit 1; }
sleep 1  # let start-up settle

hz=$(getconf CLK_TCK)
used=$(cpu_ticks_over "$seconds" "$pid")
awk -v t="$used" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "qrx menu idle: %.2f%% of one core over %d s\n", 100 * t / hz / s, s }'
