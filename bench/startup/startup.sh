#!/usr/bin/env bash
# Start-up and repaint benchmarks of Corvane.exe under Wine (a benchmark, not a test: it reports, it
# does not judge). In a throwaway Wine environment it measures
#   - start to first paint (window shown and painted, message loop waiting) and the working set at that
#     moment, median of N warm starts, of Corvane.exe beside an empty Win32 window program, both run
#     from folders inside drive_c; the two take turns so that changes of the machine's load fall on
#     both alike. Goals: start at most 1.25 times the empty window's, working set at most 1.2 times.
#   - one repaint of the stack display showing ten lines, in microseconds.
#
#   bench/startup/startup.sh [--runs N] [--build-dir DIR] [--no-build]
#
# By default it builds the win64 preset's programs it needs first (build/win64).
set -uo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../.." || exit 1
root=$PWD
runs=20
build_dir=$root/build/win64
build=1
while (($# > 0)); do
    case $1 in
    --runs) runs=$2 && shift 2 ;;
    --build-dir) build_dir=$(readlink -f "$2") && shift 2 ;;
    --no-build) build=0 && shift ;;
    *)
        echo "usage: bench/startup/startup.sh [--runs N] [--build-dir DIR] [--no-build]" >&2
        exit 2
        ;;
    esac
done

if ((build)); then
    cmake --preset win64 >/dev/null || exit 1
    cmake --build --preset win64 --target Corvane empty_window startup_launcher repaint_bench || exit 1
fi
corvane=$build_dir/mainwindow/Corvane.exe
bench=$build_dir/bench/startup
for f in "$corvane" "$bench/empty_window.exe" "$bench/startup_launcher.exe" "$bench/repaint_bench.exe"; do
    [[ -f $f ]] || { echo "missing $f (build the win64 preset)" >&2; exit 1; }
done

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
out=$(mktemp -d "${TMPDIR:-/tmp}/corvane-startup.XXXXXXXX") || exit 1
trap 'wine_env_stop; rm -rf "$out"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
wine_env_start || exit 1
# Start Wine's background services now, with no pipe attached that they could keep open.
(cd / && "$CORVANE_WINE" cmd /c exit) </dev/null >/dev/null 2>&1

drive_c=$WINEPREFIX/drive_c
mkdir -p "$drive_c/Corvane" "$drive_c/Bench" || exit 1
cp "$corvane" "$(dirname "$corvane")"/{Corvane.hlp,Sound.wav,readme.txt} "$drive_c/Corvane/" || exit 1
cp "$bench/empty_window.exe" "$drive_c/Bench/" || exit 1

echo "==> $runs starts of each program (after 2 warm-up starts), taking turns"
(cd / && timeout 1800 "$CORVANE_WINE" "$bench/startup_launcher.exe" --runs "$runs" --warmup 2 \
    'C:\Bench\empty_window.exe' 'C:\Corvane\Corvane.exe') </dev/null >"$out/launcher.txt" 2>&1
rc=$?
cat "$out/launcher.txt"
((rc == 0)) || { echo "the start-up benchmark failed ($rc)" >&2; exit 1; }

echo "==> repaint of the display"
(cd / && timeout 600 "$CORVANE_WINE" "$bench/repaint_bench.exe") </dev/null >"$out/repaint.txt" 2>&1
rc=$?
cat "$out/repaint.txt"
((rc == 0)) || { echo "the repaint benchmark failed ($rc)" >&2; exit 1; }

# median <program> start_ms <ms> working_set_kb <kb>
read -r _ _ _ empty_ms _ empty_kb < <(grep -F 'median C:\Bench\empty_window.exe' "$out/launcher.txt")
read -r _ _ _ corvane_ms _ corvane_kb < <(grep -F 'median C:\Corvane\Corvane.exe' "$out/launcher.txt")
repaint_us=$(sed -n 's/^repaint_us \([0-9.]*\).*/\1/p' "$out/repaint.txt")

verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "missed" }'; }
start_ratio=$(awk -v a="$corvane_ms" -v b="$empty_ms" 'BEGIN { printf "%.2f", a / b }')
set_ratio=$(awk -v a="$corvane_kb" -v b="$empty_kb" 'BEGIN { printf "%.2f", a / b }')

echo
printf '%-22s %16s %20s\n' "" "start (ms)" "working set (KB)"
printf '%-22s %16s %20s\n' "empty window" "$empty_ms" "$empty_kb"
printf '%-22s %16s %20s\n' "Corvane.exe" "$corvane_ms" "$corvane_kb"
printf '%-22s %16s %20s\n' "ratio" "${start_ratio}x" "${set_ratio}x"
printf '%-22s %16s %20s\n' "goal" "<= 1.25x ($(verdict "$start_ratio" 1.25))" "<= 1.2x ($(verdict "$set_ratio" 1.2))"
echo
echo "repaint of the ten-line display: $repaint_us us"
echo "(load average during the run: $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs warm starts each)"
