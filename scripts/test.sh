#!/usr/bin/env bash
# Runs every test: installs what is missing (32-bit Wine under qemu included), builds the native, win64,
# win32 and bench presets, runs the native tests (sanitizers, property test, a short fuzzer run) and the
# win64 tests under Wine in a throwaway prefix on a private Xvfb display. Then the 32-bit tier
# (tests/win32/win32-tier.sh) runs the shipped build: the win32 engine tests, and the package's 32-bit
# Setup.exe and Corvane.exe end to end. The benchmarks are only built, to keep them compiling:
# scripts/bench.sh runs them.
#
# Every step runs even when an earlier one failed; the exit status is non-zero if any failed. The last
# line totals all three test runs as "N passed, N failed".
set -uo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." || exit 1
root=$PWD
jobs=$(nproc)

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"

failed_steps=()
total_passed=0
total_failed=0
logdir=$(mktemp -d "${TMPDIR:-/tmp}/corvane-test.XXXXXXXX") || exit 1
# Whatever happens (a failure, Ctrl-C, kill), stop Wine and Xvfb and remove the throwaway prefix.
trap 'wine_env_stop; rm -rf "$logdir"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# step NAME COMMAND...: runs COMMAND, shows how long it took, remembers a failure.
step() {
    local name=$1 start=$SECONDS rc
    shift
    echo "==> $name"
    "$@"
    rc=$?
    if ((rc == 0)); then
        echo "==> $name: ok ($((SECONDS - start)) s)"
    else
        echo "==> $name: FAILED with status $rc ($((SECONDS - start)) s)"
        failed_steps+=("$name")
    fi
    return "$rc"
}

# Adds one CTest run's "X% tests passed, Y tests failed out of Z" line to the totals. A run that printed
# no such line (it could not start, or found no tests) counts as one failed test.
count_ctest() {
    local line
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
    if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
        total_failed=$((total_failed + BASH_REMATCH[1]))
        total_passed=$((total_passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
    else
        total_failed=$((total_failed + 1))
    fi
}

# logged LOG COMMAND...: COMMAND with its output shown and kept in LOG; COMMAND's own exit status.
logged() {
    local log=$1
    shift
    "$@" 2>&1 | tee "$log"
    return "${PIPESTATUS[0]}"
}

# run_ctest PRESET [ARGS...]: runs the preset's tests and adds them to the totals.
run_ctest() {
    local preset=$1 log="$logdir/ctest-$1.log"
    shift
    : >"$log"
    # --no-tests=error: a build that lost its tests must not look green. --timeout only guards against a
    # hang; tests that need longer set their own TIMEOUT.
    step "ctest $preset" logged "$log" ctest --preset "$preset" --output-on-failure --no-tests=error \
        --timeout 1500 "$@"
    count_ctest "$log"
}

build_preset() {
    local preset=$1
    step "configure $preset" cmake --preset "$preset" || return 1
    # -k 0: build everything that compiles, so one broken file does not hide the state of the rest.
    step "build $preset" cmake --build --preset "$preset" -j "$jobs" -- -k 0
}

start=$SECONDS
step "install dependencies" bash "$root/scripts/install-deps.sh" --win32 || exit 1

for preset in native win64 win32 bench; do
    build_preset "$preset"
done

run_ctest native -j "$jobs"

# One wineserver and one virtual desktop for the whole run; the Windows tests run one at a time because
# the GUI tests share that desktop's keyboard focus.
if step "start Wine test environment" wine_env_start; then
    run_ctest win64
else
    total_failed=$((total_failed + 1))
fi
wine_env_stop

# The shipped build: the package's 32-bit folder, made as scripts/package.sh makes it for users.
win32_log=$logdir/win32-tier.log
if step "package" env CORVANE_DIST="$logdir/dist" bash "$root/scripts/package.sh"; then
    step "32-bit tier" logged "$win32_log" bash "$root/tests/win32/win32-tier.sh" "$root/build/win32" \
        "$root/build/win64" "$(ls -d "$logdir"/dist/Corvane-*-win32)" "$root/build/win32/artifacts"
    if [[ $(tail -n 1 "$win32_log") =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
        total_passed=$((total_passed + BASH_REMATCH[1]))
        total_failed=$((total_failed + BASH_REMATCH[2]))
    else
        total_failed=$((total_failed + 1))
    fi
else
    total_failed=$((total_failed + 1))
fi

echo
echo "Total time: $((SECONDS - start)) s"
if ((${#failed_steps[@]} > 0)); then
    echo "Failed steps:"
    printf '  %s\n' "${failed_steps[@]}"
fi
echo "$total_passed passed, $total_failed failed"
((${#failed_steps[@]} == 0 && total_failed == 0))
