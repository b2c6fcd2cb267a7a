#!/usr/bin/env bash
# The in-process chain under node, without a browser: the text shell (/C)
# with one key script, from the title through an article, vexum (its
# report as the DOS drive shows the files) and the game's article, natively
# and in the web edition's module; every screen dump must be the same.
# Usage: tests/web/text_chain.sh SITE-DIR NATIVE-BIN-DIR ISSUE-DIR WORK-DIR
set -euo pipefail
site=$1 bin=$2 issue=$3 work=$4
keys='wait:5 dump:title Enter wait:3 dump:menu Down Down Enter wait:5 dump:entry r wait:10 dump:vexum
      Enter wait:3 Enter wait:3 dump:back Down Enter wait:5 dump:game Esc wait:10 dump:back2'
rm -rf "$work" && mkdir -p "$work/native" "$work/web"
cp -r "$issue" "$work/native-issue" && cp -r "$issue" "$work/web-issue"
status=0
XDG_DATA_HOME="$work/xdg" PELLAVON_VIDEO=headless PELLAVON_TICKS=0 PELLAVON_DUMP="$work/native" \
  PELLAVON_KEYS="$keys" timeout 60 "$bin/pellavon" "$work/native-issue" /C 2>/dev/null || status=$?
[ "$status" = 124 ] || { echo "text chain: the native run ended with $status" >&2; exit 1; }
status=0
timeout 60 node --no-experimental-fetch "$(dirname "$0")/node_run.js" "$site" "$work/web-issue" "$keys" "$work/web" /C \
  2>/dev/null || status=$?
[ "$status" = 124 ] || { echo "text chain: the web module ended with $status" >&2; exit 1; }
failed=0
for f in "$work"/native/*.txt "$work"/native/*.attr; do
  name=$(basename "$f")
  case $name in final.*) continue ;; esac   # the launcher's last screen: the page keeps the shell's
  if ! cmp -s "$f" "$work/web/$name"; then echo "text chain: $name differs" >&2; failed=1; fi
done
[ "$failed" = 0 ] && echo "text chain: $(ls "$work"/native/*.txt | wc -l) screens the same"
exit $failed
