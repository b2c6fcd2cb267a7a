#!/usr/bin/env bash
# The web edition's figures, each beside a reference of the same run: the
# size of the module (.wasm + .js, before compression) beside the native
# programs it holds, the first frame, a frame's main-thread time and the
# browser's CPU at the waiting menu (bench/web_bench.js, headless chromium),
# and the native window's CPU at the same menu (bench/graphics_shell.sh).
# Usage: bench/web_bench.sh [native-build-dir] [runs]
# (scripts/web.sh --build-only and the web tests' npm install come first.)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/release}
runs=${2:-9}
site=build/web/site
size() { stat -c %s "$@" | awk '{ t += $1 } END { print t }'; }
web=$(size "$site/pellavon.js" "$site/pellavon.wasm")
progs=$(size "$native"/bin/{pellavon,qrx,vexum,glyfall,videzo})
awk -v w="$web" -v n="$progs" 'BEGIN { printf "module: %.2f MB (.wasm + .js; the limit 1.5 MB); the native programs it holds: %.2f MB\n", w / 1e6, n / 1e6 }'
node bench/web_bench.js "$site" "$runs"
echo "-- the native window at the same menu (reference):"
bench/graphics_shell.sh "$native" 10 | grep -i "window" || true
