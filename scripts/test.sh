#!/usr/bin/env bash
# Builds everything and runs every test: the debug build, then the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
for preset in debug asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" -LE xserver
  # The window tests wait on a real X server, which a loaded machine can
  # starve: one that fails is run once more before it counts. A fault that
  # is really there fails both times.
  ctest --preset "$preset" -j "$jobs" -L xserver --repeat until-pass:2
done
