#!/usr/bin/env bash
# Builds the web edition and the sample issue's site (build/web/site) and
# serves it on 127.0.0.1 with Python's http.server, printing the address.
# Usage: scripts/web.sh [--build-only] [PORT]
# The native tools the web build runs (gameart, mkissue) and the sample
# issue's disks come from the debug build, made first.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = --build-only ]; then build_only=1; shift; fi
port=${1:-8022}
scripts/deps.sh web
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
log=build/web/build.log
mkdir -p build/web
# Debian's emscripten keeps its system libraries in a frozen cache of its
# own; ours are built on first use into build/web/emcache.
config=build/web/emscripten.config
{ sed 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten
  echo
  echo "CACHE = '$PWD/build/web/emcache'"; } > "$config.new"
cmp -s "$config.new" "$config" && rm "$config.new" || mv "$config.new" "$config"
echo "Building the web edition (the log is $log) ..." >&2
if ! { cmake --preset debug >/dev/null &&
       cmake --build --preset debug -j "$jobs" --target gameart mkissue sample_issue &&
       cmake --preset web && cmake --build --preset web -j "$jobs"; } >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  exit 1
fi
[ "$build_only" = 1 ] && exit 0
echo "Serving the sample issue at http://127.0.0.1:$port/ (Ctrl+C ends)" >&2
exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
