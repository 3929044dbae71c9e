#!/usr/bin/env bash
# Render times of the window background, the options background and the memory slot drawn for 96, 120,
# 144, 192 and 288 DPI, under Wine, with the shipped build's optimisation (Release). A benchmark, not a
# test: it reports, it does not judge.
#
#   bench/artwork/artwork.sh [RUNS] [--build-dir DIR]
set -uo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../.." || exit 1
root=$PWD
runs=15
build_dir=${TMPDIR:-/tmp}/corvane-artwork-bench
while (($# > 0)); do
    case $1 in
    --build-dir) build_dir=$2 && shift 2 ;;
    *) runs=$1 && shift ;;
    esac
done

cmake -S "$root/bench/artwork" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build_dir" --target artwork_bench >/dev/null || exit 1

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start || exit 1
(cd / && "$CORVANE_WINE" cmd /c exit) </dev/null >/dev/null 2>&1
"$CORVANE_WINE" "$build_dir/artwork_bench.exe" "$runs"
