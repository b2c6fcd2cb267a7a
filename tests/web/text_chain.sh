#!/usr/bin/env bash
# The in-process chain under node, without a browser, against the native
# chain: the text shell (/C) with one key script each, natively and in the
# web edition's module; every screen dump must be the same. The cases: the
# sample from the title through an article, vexum (its report as the DOS
# drive shows the files) and the game's article; the sample without its
# MENU.QRY, which both must show alike; the sample without VEXUM.EXE
# ("Bad command or file name" from the batch file, and the chain goes on);
# a VEXUM.BAT in its place that runs itself (the runaway-batch bound);
# and the sample on two 360 KB disks,
# where the shell asks for the second, the disk is swapped and vexum runs
# from it.
# Usage: tests/web/text_chain.sh SITE-DIR NATIVE-BIN-DIR ISSUE-DIR WORK-DIR [TWO-DISK-ISSUE-DIR]
set -euo pipefail
site=$1 bin=$2 work=$4 two=${5:-}
here=$(dirname "$0")
failed=0

# run NAME ISSUE KEYS [FILE-TO-REMOVE [FILE-TO-ADD CONTENT]]
run() {
  local name=$1 issue=$2 keys=$3 remove=${4:-} add=${5:-} content=${6:-} dir=$work/$1 status
  rm -rf "$dir" && mkdir -p "$dir/native" "$dir/web"
  cp -r "$issue" "$dir/native-issue" && cp -r "$issue" "$dir/web-issue"
  [ -z "$remove" ] || rm "$dir/native-issue/$remove" "$dir/web-issue/$remove"
  [ -z "$add" ] || { printf '%b' "$content" >"$dir/native-issue/$add"; cp "$dir/native-issue/$add" "$dir/web-issue/$add"; }
  local native=0 web=0
  XDG_DATA_HOME="$dir/xdg" PELLAVON_VIDEO=headless PELLAVON_TICKS=0 PELLAVON_DUMP="$dir/native" \
    PELLAVON_KEYS="$keys" timeout 60 "$bin/pellavon" "$dir/native-issue" /C 2>/dev/null || native=$?
  timeout 60 node --no-experimental-fetch "$here/node_run.js" "$site" "$dir/web-issue" "$keys" "$dir/web" /C \
    2>/dev/null || web=$?
  # 124: the key script ran out while the shell waited (as the walks end).
  [ "$native" = "$web" ] || { echo "text chain, $name: native exit $native, web $web" >&2; failed=1; return; }
  local f n=0
  for f in "$dir"/native/*.txt "$dir"/native/*.attr; do
    case $(basename "$f") in final.*) continue ;; esac   # the launcher's last screen: the page keeps the shell's
    n=$((n + 1))
    cmp -s "$f" "$dir/web/$(basename "$f")" || { echo "text chain, $name: $(basename "$f") differs" >&2; failed=1; }
  done
  echo "text chain, $name: $n dumps compared"
}

run sample "$3" 'wait:5 dump:title Enter wait:3 dump:menu Down Down Enter wait:5 dump:entry r wait:10 dump:vexum
            Enter wait:3 Enter wait:3 dump:back Down Enter wait:5 dump:game Esc wait:10 dump:back2'
run no-menu-file "$3" 'wait:5 dump:title Enter wait:5 dump:menu' MENU.QRY
run no-program "$3" 'wait:5 Enter wait:3 Down Down Enter wait:5 r wait:10 dump:bad Enter wait:10 dump:after' VEXUM.EXE
run runaway-batch "$3" 'wait:5 Enter wait:3 Down Down Enter wait:5 r wait:40 dump:stopped Enter wait:10 dump:after' \
  VEXUM.EXE VEXUM.BAT 'VEXUM\r\n'
[ -z "$two" ] || run two-disks "$two" 'wait:40 Enter wait:5 Down Down Enter wait:2 R wait:2 dump:prompt swap Enter
                                      wait:2 Space wait:2 dump:report Space Space Space Space Space wait:5 dump:again'
exit $failed
