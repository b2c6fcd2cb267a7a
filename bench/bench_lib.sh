# shellcheck shell=bash
# Shell functions the bench scripts share; sourced, not run.

# CPU clock ticks (user + system) used so far by the processes given.
cpu_ticks() {
  local t=0 p
  for p in "$@"; do t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat"))); done
  echo "$t"
}

# CPU clock ticks the processes given use over the next SECONDS.
cpu_ticks_over() {
  local seconds=$1 before after
  shift
  before=$(cpu_ticks "$@")
  sleep "$seconds"
  after=$(cpu_ticks "$@")
  echo $((after - before))
}

# Kills the processes in the array pids, newest first (programs before
# the X server they draw on).
stop_pids() {
  local i
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null || true; sleep 0.2; done
}

# Starts an Xvfb of the script's own: sets display to its number and adds
# it to pids; fails when it did not come up within 10 s.
start_xvfb() {
  display=
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  read -r -t 10 display <&3 || true
  [ -n "$display" ] || return 1
  pids+=("$(pgrep -n -x Xvfb)")
}

# A file's modification time in nanoseconds.
file_ns() { date -r "$1" +%s%N; }

# Microseconds in, "median M ms, max N ms" out.
stats() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f ms, max %.1f ms", v[int((NR + 1) / 2)] / 1000, v[NR] / 1000 }'
}
