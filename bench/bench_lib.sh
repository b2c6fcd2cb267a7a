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

# Starts an Xvfb of the script's own, 1920 x 1200 (so a window opens at
# its default 1440 x 1080, as on a 1080-line screen): sets display to its number and adds
# its pid (the one started here, never another Xvfb on the machine) to
# pids; fails when it did not come up within 10 s.
start_xvfb() {
  display=
  local said xvfb
  said=$(mktemp /tmp/bench-xvfb.XXXXXX)
  Xvfb -displayfd 1 -screen 0 1920x1200x24 -nolisten tcp >"$said" 2>/dev/null & xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 100); do
    display=$(head -1 "$said")
    [ -n "$display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$said"
  [ -n "$display" ]
}

# The pid of the newest process named NAME among the descendants of PID
# (waiting up to 5 s for it to appear); empty when none is.
descendant() {
  local name=$1 root=$2 p kids found
  for _ in $(seq 50); do
    found="" kids=$root
    while [ -n "$kids" ]; do
      local next=""
      for p in $kids; do
        [ "$(cat "/proc/$p/comm" 2>/dev/null)" = "$name" ] && [ "$p" != "$root" ] && found=$p
        next="$next $(pgrep -P "$p" | tr '\n' ' ')"
      done
      kids=$next
    done
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

# A file's modification time in nanoseconds.
file_ns() { date -r "$1" +%s%N; }

# When a file was made, in nanoseconds: a screen dump's moment before its
# picture was encoded and written. Falls back to the modification time
# (with a word, once) where the file system keeps no birth times.
file_birth_ns() {
  local b
  b=$(stat -c %.9W "$1")
  if [ "${b%%.*}" = 0 ] || [ "$b" = "-" ]; then
    [ -n "${birth_warned:-}" ] || echo "no birth times on this file system: write times used" >&2
    birth_warned=1
    file_ns "$1"
    return
  fi
  echo "${b/./}"
}

# Microseconds in, "median M ms, max N ms" out.
stats() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f ms, max %.1f ms", v[int((NR + 1) / 2)] / 1000, v[NR] / 1000 }'
}
