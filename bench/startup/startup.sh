#!/usr/bin/env bash
# Start-up and repaint benchmarks of Corvane.exe under Wine (a benchmark, not a test: it reports, it
# does not judge). In a throwaway Wine environment it measures
#   - start to first paint (window shown and painted, message loop waiting) and the working set at that
#     moment, median of N warm starts, of Corvane.exe beside two floors, all run from folders inside
#     drive_c and taking turns (each round begun by the next program, a pause after each end) so that
#     changes of the machine's load and what a program leaves to the system at its end fall on all alike:
#       the empty window: an empty Win32 window program, per-monitor aware, with the calculator's
#       client area at the display's scale (goals: start at most 1.25 times its start,
#       working set at most 1.2 times);
#       the tray window: the same window that also adds a tray icon and starts the same sound, as
#       Corvane does at start (goals: at most 1.1 times its start, 1.2 times its working set);
#     at each display scale asked for (LogPixels 96 and 192 by default, set before the starts). Beside
#     the ratios of the medians, the median of Corvane's start over the tray window's in each round.
#   - one repaint of the stack display showing ten lines, in microseconds.
#
#   bench/startup/startup.sh [--runs N] [--dpi N]... [--build-dir DIR] [--no-build]
#
# By default it builds the win64 preset's programs it needs first (build/win64).
set -uo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../.." || exit 1
root=$PWD
runs=20
build_dir=$root/build/win64
build=1
dpis=()
while (($# > 0)); do
    case $1 in
    --runs) runs=$2 && shift 2 ;;
    --dpi) dpis+=("$2") && shift 2 ;;
    --build-dir) build_dir=$(readlink -f "$2") && shift 2 ;;
    --no-build) build=0 && shift ;;
    *)
        echo "usage: bench/startup/startup.sh [--runs N] [--dpi N]... [--build-dir DIR] [--no-build]" >&2
        exit 2
        ;;
    esac
done
((${#dpis[@]})) || dpis=(96 192)

if ((build)); then
    cmake --preset win64 >/dev/null || exit 1
    cmake --build --preset win64 --target Corvane empty_window tray_window startup_launcher repaint_bench || exit 1
fi
corvane=$build_dir/mainwindow/Corvane.exe
bench=$build_dir/bench/startup
for f in "$corvane" "$bench/empty_window.exe" "$bench/tray_window.exe" "$bench/startup_launcher.exe" \
    "$bench/repaint_bench.exe"; do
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
cp "$bench/empty_window.exe" "$bench/tray_window.exe" "$(dirname "$corvane")/Sound.wav" "$drive_c/Bench/" || exit 1

verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "missed" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# paired FILE FLOOR: the median over the rounds of Corvane's start divided by FLOOR's start in the same
# round, a figure that a drift of the machine's speed during the run moves less than the medians.
paired() {
    awk -v floor="$2" '
        { sub(/\r$/, "") }
        $1 == "start" && $6 == "set" {
            round = $2 + 0; ms = $3 + 0; program = $9
            if (program ~ /Corvane\.exe$/) corvane[round] = ms
            else if (index(program, floor)) base[round] = ms
        }
        END {
            n = 0
            for (r in corvane) if (r in base && base[r] > 0) ratios[++n] = corvane[r] / base[r]
            if (n == 0) { print "-"; exit }
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && ratios[j - 1] > ratios[j]; --j) {
                t = ratios[j]; ratios[j] = ratios[j - 1]; ratios[j - 1] = t
            }
            m = n % 2 ? ratios[(n + 1) / 2] : (ratios[n / 2] + ratios[n / 2 + 1]) / 2
            printf "%.2f", m
        }' "$1"
}
row() { printf '%-26s %18s %24s\n' "$@"; }

summary=()
for dpi in "${dpis[@]}"; do
    (cd / && "$CORVANE_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f) \
        </dev/null >/dev/null 2>&1 || { echo "cannot set LogPixels $dpi" >&2; exit 1; }
    echo "==> LogPixels $dpi: $runs starts of each program (after 2 warm-up starts), taking turns"
    (cd / && timeout 2700 "$CORVANE_WINE" "$bench/startup_launcher.exe" --runs "$runs" --warmup 2 \
        'C:\Bench\empty_window.exe' 'C:\Bench\tray_window.exe' 'C:\Corvane\Corvane.exe') \
        </dev/null >"$out/launcher.txt" 2>&1
    rc=$?
    cat "$out/launcher.txt"
    ((rc == 0)) || { echo "the start-up benchmark failed ($rc)" >&2; exit 1; }
    # median <program> start_ms <ms> working_set_kb <kb>
    read -r _ _ _ empty_ms _ empty_kb < <(grep -F 'median C:\Bench\empty_window.exe' "$out/launcher.txt")
    read -r _ _ _ tray_ms _ tray_kb < <(grep -F 'median C:\Bench\tray_window.exe' "$out/launcher.txt")
    read -r _ _ _ corvane_ms _ corvane_kb < <(grep -F 'median C:\Corvane\Corvane.exe' "$out/launcher.txt")
    summary+=("$(
        echo
        echo "LogPixels $dpi"
        row "" "start (ms)" "working set (KB)"
        row "empty window" "$empty_ms" "$empty_kb"
        row "tray window" "$tray_ms" "$tray_kb"
        row "Corvane.exe" "$corvane_ms" "$corvane_kb"
        s=$(ratio "$corvane_ms" "$empty_ms") && w=$(ratio "$corvane_kb" "$empty_kb")
        row "vs empty window" "${s}x" "${w}x"
        row "  goal" "<= 1.25x ($(verdict "$s" 1.25))" "<= 1.2x ($(verdict "$w" 1.2))"
        s=$(ratio "$corvane_ms" "$tray_ms") && w=$(ratio "$corvane_kb" "$tray_kb")
        row "vs tray window" "${s}x" "${w}x"
        row "  goal" "<= 1.1x ($(verdict "$s" 1.1))" "<= 1.2x ($(verdict "$w" 1.2))"
        row "  per round (median)" "$(paired "$out/launcher.txt" 'tray_window.exe')x" ""
    )")
done
echo "==> repaint of the display"
(cd / && timeout 600 "$CORVANE_WINE" "$bench/repaint_bench.exe") </dev/null >"$out/repaint.txt" 2>&1
rc=$?
cat "$out/repaint.txt"
((rc == 0)) || { echo "the repaint benchmark failed ($rc)" >&2; exit 1; }

repaint_us=$(sed -n 's/^repaint_us \([0-9.]*\).*/\1/p' "$out/repaint.txt")

printf '%s\n' "${summary[@]}"
echo
echo "repaint of the ten-line display: $repaint_us us"
echo "(load average during the run: $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs warm starts each)"
