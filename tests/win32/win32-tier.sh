#!/usr/bin/env bash
# The 32-bit tier: the build we ship, run here through 32-bit Wine under qemu's user-mode emulation
# (these machines' kernel cannot execute 32-bit code; scripts/install-deps.sh --win32 sets it up).
#
#   win32-tier.sh <build/win32> <build/win64> <package folder of the 32-bit build> <artifacts folder>
#
# In its own Wine prefix and Xvfb display (scripts/wine-env.sh), it runs, in as few 32-bit processes as
# possible (each one pays qemu's start-up):
#   1. the engine tests of the 32-bit build, which must pass every test that the 64-bit build's engine
#      tests pass, under the same names;
#   2. the installer's whole cycle (tests/e2e, scenario setup_cycle) on the package's 32-bit Setup.exe
#      and Corvane.exe: Setup installs into "C:\Program Files\Corvane", the installed calculator
#      computes 2 ENTER 3 + typed with real X input and read through the clipboard, the tray's Exit
#      stores the stack in the registry, and the uninstall removes everything. The harness's own
#      looks (winprobe, reg) stay 64-bit.
# Ends with "N passed, N failed", counting the engine tests as one test (as CTest counts a test program)
# and the scenario as one, and a non-zero status on any failure.
set -uo pipefail

if (($# != 4)); then
    echo "usage: win32-tier.sh <build/win32> <build/win64> <32-bit package folder> <artifacts folder>" >&2
    exit 2
fi
here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
root=$(readlink -f "$here/../..")
build32=$(readlink -f "$1")
build64=$(readlink -f "$2")
package=$(readlink -f "$3")
artifacts=$4
mkdir -p "$artifacts" && artifacts=$(readlink -f "$artifacts") || exit 1

WINE32=/usr/lib/wine/wine
passed=0
failed=0
fail() {
    echo "win32: $*"
    failed=$((failed + 1))
}
finish() {
    echo "$passed passed, $failed failed"
    ((failed == 0))
    exit
}

[[ -x $WINE32 ]] || { fail "$WINE32 is missing (scripts/install-deps.sh --win32 installs wine32)"; finish; }
grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null ||
    { fail "32-bit programs are not registered with qemu-i386 (scripts/install-deps.sh --win32)"; finish; }
for f in "$build32/tests/engine/engine_tests.exe" "$build64/tests/engine/engine_tests.exe" \
    "$build64/tests/e2e/winprobe.exe" "$package/Setup.exe" "$package/Corvane.exe"; do
    [[ -f $f ]] || { fail "missing: $f"; finish; }
done

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
for f in Setup.exe Corvane.exe; do # the package must hold the 32-bit programs (machine 014c)
    [[ $(pe_machine "$package/$f") == 014c ]] || { fail "$package/$f is not a 32-bit x86 program"; finish; }
done
trap wine_env_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

started=$SECONDS
wine_env_start || { fail "the Wine test environment did not start"; finish; }
echo "win32: Wine environment ready ($((SECONDS - started)) s)"
hello=$(cd / && timeout 300 "$WINE32" cmd /c echo hello </dev/null 2>&1 | tr -d '\r')
[[ $hello == *hello* ]] || { fail "the prefix runs no 32-bit program: $hello"; finish; }
echo "win32: the prefix runs 32-bit programs ($((SECONDS - started)) s)"

# ---------------------------------------------------------------------------------------------------
# 1. The engine tests: one 32-bit process, judged against the 64-bit build's run of the same tests.

# results LOG: "NAME OK" or "NAME FAILED", one line per test that gtest finished, sorted.
results() { tr -d '\r' <"$1" | sed -nE 's/^\[ +(OK|FAILED) +\] ([A-Za-z0-9_./]+) \(.*/\2 \1/p' | LC_ALL=C sort; }

log32=$artifacts/engine_tests-win32.log
log64=$artifacts/engine_tests-win64.log
began=$SECONDS
(cd "$build32/tests/engine" && timeout 600 "$WINE32" ./engine_tests.exe </dev/null >"$log32" 2>&1)
rc32=$?
echo "win32: engine tests, 32-bit: status $rc32 ($((SECONDS - began)) s)"
(cd "$build64/tests/engine" && timeout 120 "$CORVANE_WINE" ./engine_tests.exe </dev/null >"$log64" 2>&1)
rc64=$?
mapfile -t ok32 < <(results "$log32" | awk '$2 == "OK" { print $1 }')
mapfile -t ok64 < <(results "$log64" | awk '$2 == "OK" { print $1 }')
if ((rc32 == 0 && rc64 == 0 && ${#ok64[@]} > 0)) && [[ ${ok32[*]} == "${ok64[*]}" ]] &&
    tr -d '\r' <"$log32" | grep -q "^\[  PASSED  \] ${#ok32[@]} tests\?\.$"; then
    passed=$((passed + 1))
    echo "win32: engine tests: ${#ok32[@]} passed, the same as the 64-bit build's"
else
    fail "engine tests: status $rc32 (64-bit: $rc64); ${#ok32[@]} passed (64-bit: ${#ok64[@]})"
    diff <(results "$log64") <(results "$log32") | sed 's/^/    /' | head -n 40
    grep -E '^(\[  FAILED  \]|qemu: |wine: )|Failure$' "$log32" | sed 's/^/    /' | head -n 40
    tail -n 5 "$log32" | sed 's/^/    /'
fi

# ---------------------------------------------------------------------------------------------------
# 2. The shipped programs, end to end.

began=$SECONDS
CORVANE_SETUP_PACKAGE=$package CORVANE_E2E_SLOW=6 \
    bash "$root/tests/e2e/e2e.sh" "$package/Corvane.exe" "$build64/tests/e2e/winprobe.exe" "$artifacts/e2e" \
    setup_cycle >"$artifacts/e2e.log" 2>&1
rc=$?
sed 's/^/  /' "$artifacts/e2e.log"
if ((rc == 0)) && grep -q '^PASS: setup_cycle' "$artifacts/e2e.log"; then
    passed=$((passed + 1))
    echo "win32: the installer's whole cycle passed ($((SECONDS - began)) s)"
else
    fail "the installer's whole cycle failed (status $rc, $((SECONDS - began)) s)"
fi

finish
