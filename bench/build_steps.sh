#!/usr/bin/env bash
# How much one edit costs the debug build: for a clean build and for a touch
# of each file given, the compile and link steps make runs and the seconds
# they take.  Usage: bench/build_steps.sh [BUILD-DIR] [FILE...]
# (default: build/debug, src/pc/machine.h and src/shell/reader/pager.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/debug}
shift || true
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(src/pc/machine.h src/shell/reader/pager.cpp)
jobs=${JOBS:-8}

# Runs the build and prints "STEPS SECONDS".
build() {
  local log start end
  log=$(mktemp)
  start=$(date +%s.%N)
  cmake --build "$dir" -j "$jobs" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  end=$(date +%s.%N)
  printf '%s %.1f\n' "$(grep -cE 'Building (CXX|C) object|Linking' "$log")" "$(awk -v a="$start" -v b="$end" 'BEGIN{print b-a}')"
  rm -f "$log"
}

cmake --build "$dir" --target clean >/dev/null
read -r steps secs < <(build)
echo "clean build: $steps steps, $secs s"
for f in "${files[@]}"; do
  touch "$f"
  read -r steps secs < <(build)
  echo "touch $f: $steps steps, $secs s"
done
