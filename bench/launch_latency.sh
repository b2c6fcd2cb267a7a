#!/usr/bin/env bash
# The launcher's hand-over times on the sample issue, headless:
#   request -> program: from the R key on an article to the first screen of
#                       its program (the shell ends, GO1.BAT is read, the
#                       program starts and draws),
#   program -> menu:    from the key that ends the program to the menu
#                       drawn again (GO1.BAT's go line, the shell's start).
# The program is VIDEZO (the Closing Screen entry), whose own work is a
# screenful of cells. Times come from the screen dumps the key script asks
# for at those moments (a Space that the article and the menu ignore goes
# first, so each dump is taken at the wait for input of the screen drawn);
# the virtual clock of a headless run never sleeps.
#
# Each build given is measured in turn, run by run (later ones as ratios
# of the first's medians), on a quiet disk and on
# a busy one: two writers of the script's own, each writing 32 MB and
# flushing it, over and over, in the folder the issue runs in (as a build
# or a copy beside the reader does). The time a small file's flush takes
# there is measured in the same run, as the reference.
#
# Usage: bench/launch_latency.sh [BUILD-DIR...] (default build/release)
#        RUNS=N (20), DISK=quiet|busy|both (both), WORK=folder (a new one in TMPDIR)
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
cd "$(dirname "$0")/.."
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/release)
runs=${RUNS:-20}
disk=${DISK:-both}
for b in "${builds[@]}"; do
  if [ ! -x "$b/bin/pellavon" ]; then
    echo "build $b first (cmake --preset release && cmake --build --preset release)" >&2
    exit 1
  fi
done
# The sample issue of the first build that has one (the same for all).
issue=
for b in "${builds[@]}"; do [ -d "$b/issue/disk" ] && { issue=$b/issue/disk; break; }; done
[ -n "$issue" ] || { echo "no issue/disk in ${builds[*]}" >&2; exit 1; }
work=$(mktemp -d "${WORK:-${TMPDIR:-/tmp}}/launch-latency.XXXXXX")
pids=()
cleanup() {
  stop_pids
  rm -rf "$work"
}
trap cleanup EXIT

# One writer: 32 MB written and flushed, again and again, until TERM.
busy_writer() {
  local n=$1 dd=
  trap 'kill $dd 2>/dev/null; exit 0' TERM
  while :; do
    dd if=/dev/zero of="$work/busy$n" bs=1M count=32 conv=fsync status=none & dd=$!
    wait $dd || true
  done
}
start_busy() {
  busy_writer 1 & pids+=($!)
  busy_writer 2 & pids+=($!)
  sleep 1   # under way
}
stop_busy() {
  stop_pids
  pids=()
  rm -f "$work"/busy*
}

# Microseconds a 105-byte file's write takes with its flush, less without.
flush_us() {
  local t0 t1 t2
  t0=$(date +%s%N)
  dd if=/dev/zero of="$work/probe" bs=105 count=1 status=none
  t1=$(date +%s%N)
  dd if=/dev/zero of="$work/probe2" bs=105 count=1 conv=fsync status=none
  t2=$(date +%s%N)
  rm -f "$work/probe" "$work/probe2"
  echo $(( ((t2 - t1) - (t1 - t0)) / 1000 ))
}

# One hand-over there and back with build $1: "request-us menu-us".
one() {
  local build=$1 run=$work/run
  rm -rf "$run"
  mkdir -p "$run"
  cp -r "$issue" "$run/issue"
  # Start at the menu on the Closing Screen entry (entry 13): no title.
  sed -i '6s/.*/13\r/' "$run/issue/STATUS.QRY"
  XDG_DATA_HOME="$run/xdg" PELLAVON_VIDEO=headless PELLAVON_DUMP="$run/dump" \
    PELLAVON_KEYS='Enter Space dump:t0 R dump:t1 Enter Space dump:t2' \
    "$build/bin/pellavon" "$run/issue" /C >/dev/null 2>"$run/err" || true
  for t in t0 t1 t2; do
    [ -f "$run/dump/$t.txt" ] || { echo "$build: no $t dump:" >&2; cat "$run/err" >&2; exit 1; }
  done
  grep -q "Thank you for reading" "$run/dump/t1.txt" || { echo "$build: t1 is not the closing screen" >&2; exit 1; }
  grep -q "►► Closing Screen" "$run/dump/t2.txt" || { echo "$build: t2 is not the menu" >&2; exit 1; }
  local t0 t1 t2
  t0=$(file_ns "$run/dump/t0.txt"); t1=$(file_ns "$run/dump/t1.txt"); t2=$(file_ns "$run/dump/t2.txt")
  echo "$(( (t1 - t0) / 1000 )) $(( (t2 - t1) / 1000 ))"
}

median_us() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {  # label
  local label=$1 b r m
  declare -A req menu
  local flushes=()
  for _ in $(seq "$runs"); do
    flushes+=("$(flush_us)")
    for b in "${builds[@]}"; do
      read -r r m < <(one "$b")
      req[$b]="${req[$b]:-} $r"
      menu[$b]="${menu[$b]:-} $m"
    done
  done
  echo "$label disk (load $(cut -d' ' -f1-3 /proc/loadavg)): a small file's flush $(stats "${flushes[@]}")"
  local first=${builds[0]}
  # shellcheck disable=SC2086
  for b in "${builds[@]}"; do
    local rq mn ratio=""
    rq=$(median_us ${req[$b]}); mn=$(median_us ${menu[$b]})
    if [ "$b" != "$first" ]; then
      ratio=$(awk -v a="$(median_us ${req[$first]})" -v b="$rq" -v c="$(median_us ${menu[$first]})" -v d="$mn" \
        'BEGIN { printf "   medians %.2fx and %.2fx the first build'"'"'s", a ? b / a : 0, c ? d / c : 0 }')
    fi
    printf '  %-28s request -> program %-30s program -> menu %s%s\n' "$b" "$(stats ${req[$b]})," "$(stats ${menu[$b]})" "$ratio"
  done
}

echo "runs: $runs, issue from $issue, in $work"
if [ "$disk" = quiet ] || [ "$disk" = both ]; then measure quiet; fi
if [ "$disk" = busy ] || [ "$disk" = both ]; then
  start_busy
  measure busy
  stop_busy
fi
