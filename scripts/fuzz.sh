#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the fuzz preset: clang, ASan, UBSan) and
# runs each on a copy of its seed corpus for a bounded time. Fails when a
# harness crashes, hangs or breaks a promise; the input that did it is kept
# in build/fuzz/crashes/ and the command to replay it is printed. A harness
# that needs more than 512 MB fails as a crash does: nothing the issue gives
# should cost that much.
# Usage: scripts/fuzz.sh [SECONDS-PER-HARNESS] [HARNESS...]
#   FUZZ_JOBS  harnesses run side by side (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
cmake --build --preset fuzz -j "$jobs"

bin=build/fuzz/bin
if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for f in "$bin"/fuzz_*; do names+=("${f##*/fuzz_}"); done
fi
crashes=build/fuzz/crashes
work=$(mktemp -d "${TMPDIR:-/tmp}/pellavon-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$crashes"
# ASan holds up to 256 MB of freed memory back to catch late uses; a
# harness that builds large strings each run fills it, and the RSS bound
# would then measure the sanitizer, not the code. 32 MB still catches a
# use soon after the free.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=32
# The harnesses write their input files often: a memory file system spares the disk.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

run_one() {
  local name=$1 seconds=$2 bin=$3 crashes=$4 work=$5
  local corpus=$work/$name
  rm -f "$crashes/$name"-*
  mkdir -p "$corpus"
  cp tests/fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  local dict=()
  [ -f tests/fuzz/"$name".dict ] && dict=(-dict=tests/fuzz/"$name".dict)
  local maxlen=4096
  case $name in lzw | lzw_round_trip | picture_library) maxlen=20000 ;; esac
  if "$bin/fuzz_$name" "$corpus" "${dict[@]}" -max_total_time="$seconds" -max_len="$maxlen" \
       -timeout=10 -rss_limit_mb=512 -print_final_stats=1 -artifact_prefix="$crashes/$name-" \
       >"$work/$name.log" 2>&1; then
    echo "fuzz $name: ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz $name: FAILED"
    tail -n 60 "$work/$name.log"
    for a in "$crashes/$name"-*; do
      [ -e "$a" ] && echo "replay: $bin/fuzz_$name $a"
    done
    return 1
  fi
}
export -f run_one

status=0
printf '%s\n' "${names[@]}" |
  xargs -P "${FUZZ_JOBS:-2}" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$bin" "$crashes" "$work" || status=1
exit $status
