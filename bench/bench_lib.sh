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

# A busy disk, for the hand-over benchmarks: BUSY_WRITERS (4) writers that
# each write 32 MB into FOLDER and flush it, again and again, as a build or
# a copy beside the reader does. Their pids go to busy (and to pids, so an
# early exit's stop_pids ends them too); stop_busy FOLDER ends them alone.
busy_writer() {
  local file=$1 dd=
  trap 'kill $dd 2>/dev/null; exit 0' TERM
  while :; do
    dd if=/dev/zero of="$file" bs=1M count=32 conv=fsync status=none & dd=$!
    wait $dd || true
  done
}
start_busy() {
  local n
  busy=()
  for n in $(seq "${BUSY_WRITERS:-4}"); do busy_writer "$1/busy$n" & busy+=($!); done
  pids+=("${busy[@]}")
  sleep 1   # under way
}
stop_busy() {
  local p kept=() b
  for b in "${busy[@]}"; do kill "$b" 2>/dev/null || true; wait "$b" 2>/dev/null || true; done
  for p in "${pids[@]}"; do
    for b in "${busy[@]}"; do [ "$p" = "$b" ] && continue 2; done
    kept+=("$p")
  done
  pids=("${kept[@]}")
  busy=()
  rm -f "$1"/busy[0-9]*
}

# Microseconds a 105-byte write in FOLDER takes with its flush (each of
# ten, to a growing file, synced as it is written) less the same without:
# what a flush costs there now.
flush_us() {
  local t0 t1 t2
  t0=$(date +%s%N)
  dd if=/dev/zero of="$1/probe1" bs=105 count=10 status=none
  t1=$(date +%s%N)
  dd if=/dev/zero of="$1/probe2" bs=105 count=10 oflag=dsync status=none
  t2=$(date +%s%N)
  rm -f "$1/probe1" "$1/probe2"
  echo $(( ((t2 - t1) - (t1 - t0)) / 10000 ))
}

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The hand-over benchmarks: LABEL, then RUNS (runs) turns of FUNCTION
# BUILD for every build in the builds array, taking turns, each printing
# "request-us menu-us" lines; a small file's flush in work before each
# turn. Prints the flush times, then a line a build, later builds also as
# ratios of the first's medians.
measure_handover() {
  local label=$1 run=$2 b r m rq mn ratio first=${builds[0]}
  declare -A req=() menu=()
  local flushes=()
  # shellcheck disable=SC2154
  for _ in $(seq "$runs"); do
    for b in "${builds[@]}"; do
      flushes+=("$(flush_us "$work")")
      while read -r r m; do
        req[$b]="${req[$b]:-} $r"
        menu[$b]="${menu[$b]:-} $m"
      done < <("$run" "$b")
    done
  done
  echo "$label disk (load $(cut -d' ' -f1-3 /proc/loadavg)): a small file's flush $(stats "${flushes[@]}")"
  # shellcheck disable=SC2086
  for b in "${builds[@]}"; do
    rq=$(median ${req[$b]}); mn=$(median ${menu[$b]}); ratio=""
    if [ "$b" != "$first" ]; then
      ratio=$(awk -v a="$(median ${req[$first]})" -v b="$rq" -v c="$(median ${menu[$first]})" -v d="$mn" \
        'BEGIN { printf "   medians %.2fx and %.2fx the first build'"'"'s", a ? b / a : 0, c ? d / c : 0 }')
    fi
    printf '  %-28s request -> program %-30s program -> menu %s%s\n' "$b" "$(stats ${req[$b]})," "$(stats ${menu[$b]})" "$ratio"
  done
}

# A work folder of the script's own (work, in PARENT or TMPDIR) and the
# list of the processes it starts (pids): the processes stopped and the
# folder gone when the script ends, however it ends.
bench_work() {
  work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/$1.XXXXXX")
  pids=()
  trap 'stop_pids; rm -rf "$work"' EXIT
}

# Sets issue to the sample issue of the first build given that has one
# (the same issue for every build measured); fails, saying so, when none has.
sample_issue_of() {
  local b
  issue=
  # shellcheck disable=SC2034  # the caller reads it
  for b in "$@"; do [ -d "$b/issue/disk" ] && { issue=$b/issue/disk; return 0; }; done
  echo "no issue/disk in $*" >&2
  return 1
}
