#!/usr/bin/env bash
# Builds the optimised native benchmarks (preset "bench") and runs them. Arguments go to the
# benchmark program, e.g. --benchmark_repetitions=5 or --benchmark_filter=FormatNumber.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -f scripts/install-deps.sh ]]; then
    bash scripts/install-deps.sh
fi

cmake --preset bench
cmake --build --preset bench
exec build/bench/bench/engine_bench "$@"
