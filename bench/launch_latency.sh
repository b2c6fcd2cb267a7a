#!/usr/bin/env bash
# The launcher's hand-over times on the sample issue, headless:
#   request -> program: from the R key on an article to the first screen of
#                       its program (the shell ends, GO1.BAT is read, the
#                       program starts and draws),
#   program -> menu:    from the key that ends the program to the menu
#                       drawn again (GO1.BAT's go line, the shell's start).
# The program is VIDEZO (the Closing Screen entry), whose own work is a
# screenful of cells. Times come from the screen dumps the key script asks
# for at those moments (a Space that the article and the menu ignore goes
# first, so each dump is taken at the wait for input of the screen drawn);
# the virtual clock of a headless run never sleeps.
#
# Usage: bench/launch_latency.sh [BUILD-DIR] (default build/release); RUNS=N
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-20}
if [ ! -x "$build/bin/pellavon" ]; then
  echo "build $build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

toRequest=()
toMenu=()
for i in $(seq "$runs"); do
  run="$work/$i"
  mkdir -p "$run"
  cp -r "$build/issue/disk" "$run/issue"
  # Start at the menu on the Closing Screen entry (entry 13): no title.
  sed -i '6s/.*/13\r/' "$run/issue/STATUS.QRY"
  XDG_DATA_HOME="$run/xdg" PELLAVON_VIDEO=headless PELLAVON_DUMP="$run/dump" \
    PELLAVON_KEYS='Enter Space dump:t0 R dump:t1 Enter Space dump:t2' \
    "$build/bin/pellavon" "$run/issue" /C >/dev/null 2>"$run/err" || true
  for t in t0 t1 t2; do
    [ -f "$run/dump/$t.txt" ] || { echo "run $i: no $t dump; see $run/err" >&2; cat "$run/err" >&2; exit 1; }
  done
  grep -q "Thank you for reading" "$run/dump/t1.txt" || { echo "run $i: t1 is not the closing screen" >&2; exit 1; }
  grep -q "►► Closing Screen" "$run/dump/t2.txt" || { echo "run $i: t2 is not the menu" >&2; exit 1; }
  t0=$(file_ns "$run/dump/t0.txt"); t1=$(file_ns "$run/dump/t1.txt"); t2=$(file_ns "$run/dump/t2.txt")
  toRequest+=($(( (t1 - t0) / 1000 )))
  toMenu+=($(( (t2 - t1) / 1000 )))
done

echo "runs: $runs ($build)"
echo "request -> program's first screen: $(stats "${toRequest[@]}")"
echo "program's end -> menu:             $(stats "${toMenu[@]}")"
