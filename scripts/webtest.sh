#!/usr/bin/env bash
# The web edition's tests: builds it (scripts/web.sh --build-only), runs
# the in-process chain under node against the native one, then the end-to-
# end test in Debian's chromium, headless, against the site on 127.0.0.1.
# A browser that cannot start fails the run, loudly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh webtest
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
scripts/web.sh --build-only
# The native chain the tests hold the page against.
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset debug -j "$jobs" --target pellavon glyfall >/dev/null
out=build/web/test
tests/web/text_chain.sh build/web/site build/debug/bin build/web/site/issue/disk "$out/text" build/debug/issue/360k
status=0
node tests/web/e2e.js build/web/site build/debug/bin "$out/e2e" || status=$?
if [ "$status" = 2 ]; then
  echo "webtest: FAILED -- no browser could start, so the web edition went untested" >&2
fi
exit "$status"
