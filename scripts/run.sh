#!/usr/bin/env bash
# Builds the release configuration and starts the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/bin/pellavon "$@"
