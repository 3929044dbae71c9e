#!/usr/bin/env bash
# Fuzzing at length, beside the benchmarks: not a test, and not run by CI or scripts/test.sh
# (the tests have their own short runs, the *_fuzzer_smoke entries). It builds the three
# libFuzzer targets with the native build's sanitizers and runs
#   engine   key sequences, settings and raw 80-bit values     10^7 inputs
#   paste    clipboard texts up to 64 KB, and copied values      2 x 10^6 inputs
#   help     mutated help files up to 64 KB                      10^6 inputs
# then prints for each the inputs run, libFuzzer's coverage figures (cov: edges reached, ft:
# features) and, from a second build with clang's source-based coverage, the line and branch
# coverage of the code under test.
#
#   bench/fuzz.sh [engine] [paste] [help]      the targets to run; all three when none is named
#
# Environment: FUZZ_DIR        builds, corpora, logs and crash inputs (default build/fuzz)
#              FUZZ_WORKERS    fuzzer processes run side by side (default 2)
#              ENGINE_RUNS, PASTE_RUNS, HELP_RUNS   inputs per target (defaults above)
#
# The working corpora stay in $FUZZ_DIR/corpus and grow from run to run; the seeds in fuzz/
# are only read. A crash or a failed check leaves its input in $FUZZ_DIR/artifacts and makes
# the script end with status 1. Needs clang with libFuzzer (scripts/install-deps.sh) and, for
# the line coverage, llvm-profdata and llvm-cov (Debian's llvm-14, which clang brings along;
# installed here when missing).
set -uo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

dir=$(realpath -m "${FUZZ_DIR:-build/fuzz}")
workers=${FUZZ_WORKERS:-2}
declare -A runs=([engine]=${ENGINE_RUNS:-10000000} [paste]=${PASTE_RUNS:-2000000} [help]=${HELP_RUNS:-1000000})
declare -A max_len=([engine]=256 [paste]=65536 [help]=65536)
declare -A seeds=([engine]=fuzz/corpus [paste]=fuzz/corpus-paste [help]=fuzz/corpus-help)
declare -A extra=([engine]="" [paste]="" [help]="-dict=$source_dir/fuzz/help.dict")
declare -A sources=([engine]="engine/Stack.cpp engine/StackEngine.cpp engine/Entry.cpp engine/Format.cpp engine/FloatingPoint.cpp"
                    [paste]="engine/ClipText.cpp" [help]="toolkit/HelpFile.cpp")
targets=("$@")
((${#targets[@]})) || targets=(engine paste help)
for t in "${targets[@]}"; do
    [[ -v "runs[$t]" ]] || { echo "fuzz.sh: no target '$t' (engine, paste, help)" >&2; exit 2; }
done

[[ -f scripts/install-deps.sh ]] && bash scripts/install-deps.sh
if ! command -v llvm-profdata >/dev/null || ! command -v llvm-cov >/dev/null; then
    sudo=()
    (($(id -u) != 0)) && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends llvm-14 &&
        "${sudo[@]}" update-alternatives --install /usr/bin/llvm-profdata llvm-profdata /usr/bin/llvm-profdata-14 14 &&
        "${sudo[@]}" update-alternatives --install /usr/bin/llvm-cov llvm-cov /usr/bin/llvm-cov-14 14
fi

# The fuzzers with the native build's settings (sanitizers on), and the same fuzzers with
# source-based coverage, which only replay the corpora.
fuzzers=("${targets[@]/%/_fuzzer}")
cmake --preset native -B "$dir/native" -DCORVANE_TESTS=OFF >/dev/null &&
    cmake --build "$dir/native" --target "${fuzzers[@]}" >/dev/null || exit 1
cmake -S . -B "$dir/coverage" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF \
    "-DCMAKE_CXX_FLAGS=-fprofile-instr-generate -fcoverage-mapping" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate" >/dev/null &&
    cmake --build "$dir/coverage" --target "${fuzzers[@]}" >/dev/null || exit 1

mkdir -p "$dir/artifacts"
status=0
summary=()
started=$SECONDS
for t in "${targets[@]}"; do
    corpus=$dir/corpus/$t logs=$dir/logs/$t
    mkdir -p "$corpus"
    rm -rf "$logs" && mkdir -p "$logs"
    [[ $t == help ]] && cp resources/Corvane.hlp "$corpus/"
    per_job=$(((runs[$t] + workers - 1) / workers))
    echo "== $t: $workers x $per_job inputs, at most ${max_len[$t]} bytes each"
    begin=$SECONDS
    # Each job writes fuzz-<n>.log in the folder it starts in; the jobs share the working
    # corpus and take up each other's finds.
    (cd "$logs" && "$dir/native/fuzz/${t}_fuzzer" -jobs="$workers" -workers="$workers" -runs="$per_job" \
        -max_len="${max_len[$t]}" -timeout=10 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t-" \
        ${extra[$t]} "$corpus" "$source_dir/${seeds[$t]}" >/dev/null 2>&1)
    seconds=$((SECONDS - begin))

    executed=0 cov=0 ft=0 failed=0
    for log in "$logs"/fuzz-*.log; do
        n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        executed=$((executed + ${n:-0}))
        last=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
        c=$(sed -E 's/.*cov: ([0-9]+).*/\1/' <<<"$last") f=$(sed -E 's/.*ft: ([0-9]+).*/\1/' <<<"$last")
        ((${c:-0} > cov)) && cov=$c
        ((${f:-0} > ft)) && ft=$f
        if grep -qE '^==[0-9]+== ERROR|^SUMMARY: |check failed' "$log"; then
            failed=1
            grep -E 'check failed|^SUMMARY: |Test unit written' "$log" | sed "s/^/   $t: /"
        fi
    done
    ((failed)) && status=1
    files=$(find "$corpus" -type f | wc -l)

    # Line and branch coverage: replay the working corpus and the seeds once.
    profile=$dir/coverage/$t
    rm -f "$profile".profraw
    LLVM_PROFILE_FILE="$profile.profraw" "$dir/coverage/fuzz/${t}_fuzzer" -runs=0 ${extra[$t]} \
        "$corpus" "$source_dir/${seeds[$t]}" >/dev/null 2>&1
    llvm-profdata merge -sparse "$profile.profraw" -o "$profile.profdata"
    echo "   function, line and branch coverage of the code under test (llvm-cov):"
    # shellcheck disable=SC2086
    llvm-cov report "$dir/coverage/fuzz/${t}_fuzzer" -instr-profile="$profile.profdata" -show-region-summary=false \
        ${sources[$t]} | sed "s|$source_dir/||; s/^/   /" | tee "$profile.txt"
    lines=$(awk '/^ *TOTAL/ {print $7}' "$profile.txt")
    summary+=("$(printf '%-7s %12d %7d %7d %8d %12s %8ds %s' "$t" "$executed" "$cov" "$ft" "$files" "$lines" \
        "$seconds" "$( ((failed)) && echo FAILED || echo ok)")")
done

echo
printf '%-7s %12s %7s %7s %8s %12s %9s\n' target executions cov ft corpus "lines cov." time
printf '%s\n' "${summary[@]}"
echo "total $((SECONDS - started)) s of fuzzing and replay, $workers workers"
exit $status
