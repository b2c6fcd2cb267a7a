#!/usr/bin/env bash
# The launcher's peak memory on crafted issues, against the sample issue
# in the same run. Each hostile input once cost memory in proportion to its size:
#   doubling   MENU.QRY's Closing Screen entry runs "CALL GO1 %1%1"
#   fz         a 13-byte FZ.BAT: "call FZ%1%1"
#   blank      a 120 MB batch file of blank lines
#   longline   a 300 MB batch file that is one line
#   status     a STATUS.QRY whose first line is 300 MB
#   big        a read-only issue with a 1 GB file (its working copy)
# The files are sparse where they can be, so the run costs little disk.
# Each run chooses the Closing Screen entry and presses R; the headless
# run ends when its keys are used up.
#
# Usage: bench/launcher_rss.sh [BUILD-DIR] (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -x "$build/bin/pellavon" ]; then
  echo "build $build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the launcher on an issue with keys; prints "PEAK-KB EXIT": the
# largest resident set of the launcher and of the programs it waited for
# (GNU time's figure, from wait4), so the launcher's own peak is at most
# that.
measure() {
  local issue=$1 keys=$2 out=$work/run code=0
  rm -rf "$out"
  mkdir -p "$out"
  XDG_DATA_HOME="$out/xdg" XDG_STATE_HOME="$out/state" PELLAVON_VIDEO=headless PELLAVON_KEYS="$keys" \
    /usr/bin/time -f '%M' -o "$out/time" "$build/bin/pellavon" "$issue" /C >/dev/null 2>"$out/err" || code=$?
  echo "$(tail -1 "$out/time") $code"
}

sample="$work/sample"
cp -r "$build/issue/disk" "$sample"
# The Closing Screen entry (13) chosen, so Enter R runs its program.
sed -i '6s/.*/13\r/' "$sample/STATUS.QRY"

doubling="$work/doubling"
cp -r "$sample" "$doubling"
sed -i 's/CLOSING.TXT,VIDEZO/CLOSING.TXT,CALL GO1 %1%1/' "$doubling/MENU.QRY"

fz="$work/fz"
cp -r "$sample" "$fz"
sed -i 's/CLOSING.TXT,VIDEZO/CLOSING.TXT,FZ %1/' "$fz/MENU.QRY"
printf 'call FZ%%1%%1' >"$fz/FZ.BAT"

blank="$work/blank"
cp -r "$sample" "$blank"
sed -i 's/CLOSING.TXT,VIDEZO/CLOSING.TXT,BIG/' "$blank/MENU.QRY"
head -c $((120 << 20)) < <(yes $'\r') >"$blank/BIG.BAT"

longline="$work/longline"
cp -r "$sample" "$longline"
sed -i 's/CLOSING.TXT,VIDEZO/CLOSING.TXT,BIG/' "$longline/MENU.QRY"
truncate -s 300M "$longline/BIG.BAT"

status="$work/status"
cp -r "$sample" "$status"
{ printf 'Status file for ZENTROVA PUBLISHING'; head -c $((300 << 20)) /dev/zero; } >"$status/STATUS.QRY"

big="$work/big"
cp -r "$sample" "$big"
truncate -s 1G "$big/HUGE.DAT"
chmod 0444 "$big/STATUS.QRY"

keys='Enter Space R wait:5 Enter'
printf '%-10s %10s %9s %5s\n' input "peak kB" "x sample" exit
read -r ref refCode < <(measure "$sample" "$keys")
printf '%-10s %10s %9s %5s\n' sample "$ref" 1.00 "$refCode"
for name in doubling fz blank longline status big; do
  read -r peak code < <(measure "$work/$name" "$keys")
  printf '%-10s %10s %9s %5s\n' "$name" "$peak" "$(awk -v a="$peak" -v b="$ref" 'BEGIN {printf "%.2f", a / b}')" "$code"
done
