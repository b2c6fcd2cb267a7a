#!/usr/bin/env bash
# Builds what a run needs (the launcher, the programs it starts, the
# window and the sample issue) in the release configuration and starts
# Pellavon. The build is quiet unless it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
log=build/release/build.log
mkdir -p build/release
echo "Building Pellavon (release; the log is $log) ..." >&2
if ! { cmake --preset release &&
       cmake --build --preset release -j "$(nproc)" --target pellavon sample_issue; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
exec build/release/bin/pellavon "$@"
