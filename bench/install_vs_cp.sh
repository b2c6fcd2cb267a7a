#!/usr/bin/env bash
# Installing a 1.4 MB issue with qrx (headless, through the main menu's I)
# against `cp -r` of the same files. Rerunnable; prints the best of N runs.
#
#   bench/install_vs_cp.sh [BUILD_DIR (build/release)] [RUNS (10)]
#
# The shell's run includes its start-up and the menu; a second run that
# only starts and quits is timed too, so the copy's own share is shown.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/release}"
runs="${2:-10}"
qrx="$build/bin/qrx"
[[ -x "$qrx" ]] || { echo "no qrx at $qrx (build it first: cmake --build $build --target qrx)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
issue="$work/issue"
mkdir -p "$issue"

crlf() { printf '%s\r\n' "$@"; }
crlf "Status file for ZENTROVA PUBLISHING" "Zentrova" "7" "Bench" "1" "1" "0" "0" "June 1994" >"$issue/STATUS.QRY"
crlf "QRX menu" "" "1R:Introduction,INTRO.TXT" "1RE:Program,PROG.TXT,PROG" >"$issue/MENU.QRY"
crlf "QRX contents" "Intro" "The introduction." "" "Program" "A program." "" >"$issue/CONTENTS.QRY"
crlf "Introduction" "Some text." >"$issue/INTRO.TXT"
crlf "Program" "More text." >"$issue/PROG.TXT"
# About 1.4 MB in all: twenty files of 70,000 bytes.
for i in $(seq -w 1 20); do head -c 70000 /dev/urandom >"$issue/DATA$i.BIN"; done
total=$(du -sb "$issue" | cut -f1)

now() { date +%s%N; }
best=""
time_min() {   # time_min CMD... -> sets best (ns)
    best=""
    for ((r = 0; r < runs; r++)); do
        "$@" pre
        local t0 t1
        t0=$(now)
        "$@" run
        t1=$(now)
        local d=$((t1 - t0))
        if [[ -z "$best" || $d -lt $best ]]; then best=$d; fi
    done
}

run_qrx() {   # run_qrx KEYS pre|run
    local keys="$1" phase="$2"
    if [[ $phase == pre ]]; then
        rm -rf "$work/c" && mkdir -p "$work/c"
        cp "$work/STATUS.QRY.orig" "$issue/STATUS.QRY"
        rm -f "$issue/GO1.BAT" "$issue/--------.100"
        return
    fi
    PELLAVON_VIDEO=headless PELLAVON_DRIVES="A=$issue,media=1.44m;C=$work/c" PELLAVON_CWD='A:\' \
        PELLAVON_KEYS="$keys" PELLAVON_PRINTER="$work/lpt1.prn" "$qrx" >/dev/null 2>&1 || true
}
install_keys() { run_qrx "I Enter Y N Esc Y" "$1"; }
quit_keys() { run_qrx "Esc Y" "$1"; }
run_cp() {
    if [[ $1 == pre ]]; then rm -rf "$work/cpdest"; return; fi
    cp -r "$issue" "$work/cpdest"
}

cp "$issue/STATUS.QRY" "$work/STATUS.QRY.orig"
time_min install_keys; t_install=$best
installed=$(find "$work/c" -type f | wc -l)
time_min quit_keys; t_quit=$best
time_min run_cp; t_cp=$best

ms() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }
echo "issue: $total bytes; files installed by qrx: $installed"
echo "qrx start, install, quit: $(ms "$t_install") ms"
echo "qrx start and quit only:  $(ms "$t_quit") ms"
echo "cp -r:                    $(ms "$t_cp") ms"
awk -v i="$t_install" -v q="$t_quit" -v c="$t_cp" 'BEGIN {
    printf "ratio, whole run / cp -r:         %.2f\n", i / c
    printf "ratio, install share / cp -r:     %.2f\n", (i - q) / c }'
