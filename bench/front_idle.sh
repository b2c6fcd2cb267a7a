#!/usr/bin/env bash
# CPU used while a program waits for a key, in the window (on an Xvfb of its
# own), in the terminal (a detached tmux session), and for a hosted chain
# (the launcher at the shell's menu: host and shell together).
# Usage: bench/front_idle.sh [build-dir] [seconds]
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
build=${1:-build/release}
seconds=${2:-10}
bin=$(realpath "$build/bin")
[ -x "$bin/pcdemo" ] || { echo "no $bin/pcdemo (build pcdemo first)" >&2; exit 1; }
hz=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/front-idle.XXXXXX)
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
pids=()
cleanup() {
  stop_pids
  [ -n "${sock:-}" ] && tmux -S "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

measure() {  # label pid...
  local label=$1; shift
  sleep 1
  local used
  used=$(cpu_ticks_over "$seconds" "$@")
  awk -v l="$label" -v u="$used" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-40s %.2f s CPU in %d s = %.3f%% of one core\n", l, u / hz, s, 100 * u / hz / s }'
}
# The process a tmux session's pane runs (started with exec, so the
# program itself), never another of the same name on the machine.
pane() { local p=""; for _ in $(seq 50); do p=$(tmux -S "$sock" list-panes -t "$1" -F '#{pane_pid}' 2>/dev/null || true); [ -n "$p" ] && break; sleep 0.1; done; echo "$p"; }

if command -v Xvfb >/dev/null; then
  if start_xvfb; then
    DISPLAY=:$display SDL_AUDIODRIVER=dummy PELLAVON_VIDEO=sdl "$bin/pcdemo" & demo=$!
    pids+=($demo)
    measure "pcdemo in the window (Xvfb)" "$demo"
    kill "$demo"; wait "$demo" 2>/dev/null || true
    if [ -x "$bin/pellavon" ]; then
      DISPLAY=:$display SDL_AUDIODRIVER=dummy "$bin/pellavon" --video=sdl >/dev/null 2>&1 & chain=$!
      pids+=($chain)
      sleep 6  # the title screen, then the menu waits for a key
      command -v xdotool >/dev/null && DISPLAY=:$display xdotool key Return
      sleep 1
      shell=$(descendant qrx "$chain")
      [ -n "$shell" ] && measure "hosted chain in the window (host+qrx)" "$chain" "$shell"
      kill "$chain" 2>/dev/null || true; wait "$chain" 2>/dev/null || true
    fi
  fi
else
  echo "Xvfb missing: window not measured"
fi

if command -v tmux >/dev/null; then
  sock=$work/tmux
  tmux -S "$sock" new-session -d -s idle -x 100 -y 30 "exec env PELLAVON_VIDEO=terminal TERM=xterm-256color '$bin/pcdemo'"
  demo=$(pane idle)
  [ -n "$demo" ] && measure "pcdemo in the terminal" "$demo"
  tmux -S "$sock" kill-session -t idle 2>/dev/null || true
  if [ -x "$bin/pellavon" ]; then
    tmux -S "$sock" new-session -d -s chain -x 100 -y 30 "exec env TERM=xterm-256color '$bin/pellavon' --video=terminal"
    sleep 6  # the title screen, then the menu waits for a key
    tmux -S "$sock" send-keys -t chain Enter
    sleep 1
    host=$(pane chain); shell=$([ -n "$host" ] && descendant qrx "$host")
    [ -n "$host" ] && [ -n "$shell" ] && measure "hosted chain in the terminal (host+qrx)" "$host" "$shell"
  fi
else
  echo "tmux missing: terminal not measured"
fi
