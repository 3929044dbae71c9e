#!/usr/bin/env bash
# Keystroke figures: instructions per keystroke in the engine (callgrind, native), and the
# time from key message to repainted display, first against 1000th +/-, and the registry
# reads and writes of the real main window (under Wine). A benchmark, not a test.
set -o pipefail
cd "$(dirname "$0")/.."
[[ -f scripts/install-deps.sh ]] && bash scripts/install-deps.sh
command -v valgrind >/dev/null || apt-get install -y valgrind

cmake --preset bench >/dev/null && cmake --build --preset bench --target keystroke_count >/dev/null
for n in 1 2 1000; do
    out=$(mktemp)
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
        build/bench/bench/keystroke/keystroke_count "$n" >/dev/null 2>&1
    echo "engine keystroke $n (+/- and ten display lines): $(grep -m1 '^totals:' "$out" | cut -d' ' -f2) instructions"
    rm -f "$out"
done

cmake --preset win64 >/dev/null && cmake --build --preset win64 --target keystroke_bench >/dev/null
source scripts/wine-env.sh
trap wine_env_stop EXIT
wine_env_start
(cd / && "$CORVANE_WINE" cmd /c exit) </dev/null >/dev/null 2>&1
"$CORVANE_WINE" build/win64/bench/keystroke/keystroke_bench.exe
