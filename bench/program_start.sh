#!/usr/bin/env bash
# A program's start and end on the virtual PC against /bin/true, measured
# in the same run and taking turns: `vexum /?` (the layer booted, the usage
# written, the program's end) in an empty folder and in one of 5,000 files,
# headless with its output to /dev/null. Median and max of RUNS of each.
# Usage: bench/program_start.sh [BUILD-DIR] (default build/release); RUNS=N
set -euo pipefail
. "$(dirname "$0")/bench_lib.sh"
build=${1:-build/release}
runs=${RUNS:-200}
bin=$(realpath "$build/bin")
[ -x "$bin/vexum" ] || { echo "no $bin/vexum (build $build first)" >&2; exit 1; }
work=$(mktemp -d /tmp/program-start.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/full"
(cd "$work/full" && seq -f 'file%04g.txt' 1 5000 | xargs touch)

one() {  # folder command... -> microseconds
  local dir=$1 s e
  shift
  s=$EPOCHREALTIME
  (cd "$dir" && exec env PELLAVON_VIDEO=headless "$@" >/dev/null 2>&1) || true
  e=$EPOCHREALTIME
  echo $(( ${e/./} - ${s/./} ))
}
t=() ve=() vf=()
for _ in $(seq "$runs"); do
  t+=("$(one "$work/empty" /bin/true)")
  ve+=("$(one "$work/empty" "$bin/vexum" /?)")
  vf+=("$(one "$work/full" "$bin/vexum" /?)")
done
med() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "runs: $runs ($build), load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "reference: /bin/true              $(stats "${t[@]}")"
echo "vexum /? in an empty folder       $(stats "${ve[@]}")"
echo "vexum /? among 5,000 files        $(stats "${vf[@]}")"
awk -v t="$(med "${t[@]}")" -v a="$(med "${ve[@]}")" -v b="$(med "${vf[@]}")" \
  'BEGIN { printf "ratio to /bin/true (medians): %.2f empty, %.2f among 5,000 files\n", a / t, b / t }'
