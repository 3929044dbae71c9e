// Per-call cost of the engine's hot paths, each beside the C library's snprintf("%.4Lf") on
// the same values in the same run:
//
//   FormatNumber/default      the display settings a fresh engine has
//   FormatNumber/scientific   always an exponent, trailing zeroes kept (bsZ 1)
//   Snprintf_4Lf              snprintf(buf, 32, "%.4Lf", v), the yardstick
//   SendKey_Digit             one accepted digit key: the buffer grows by one character, is
//                             parsed again and replaces X. Numbers are 12 digits long, inside
//                             the 13-digit limit, so no key is refused; after the 12th digit
//                             ResetInput() empties the buffers (a few stores, inside the timed
//                             loop) and the next digit starts a fresh number over the old X,
//                             so the stack never moves and every call is a digit.
//   SendKey_Add               one Add key. Each call first puts two fresh values from the
//                             input set on the stack (two TStack::Push, inside the timed loop:
//                             an array store and a modulo each) so that every sum has the
//                             same finite operands run after run.
//
// The engine's Redraw paints nothing here; the display adds one FormatNumber per shown line.
// After the runs a summary prints each figure as a multiple of the snprintf time; the goal
// for FormatNumber is at most 2.
#include "FloatingPoint.h"
#include "StackEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t kInputCount = 4096; // a power of two: the index wraps with a mask

// Random values across magnitudes: a random sign, a mantissa in [1, 10) with a full 64-bit
// significand and a decimal exponent from -15 to 15, so both the plain and the exponent
// forms of the display occur. The seed is fixed: every run formats the same numbers.
const std::vector<long double> &Inputs() {
    static const std::vector<long double> values = [] {
        std::mt19937_64 rng(20240611);
        std::uniform_int_distribution<int> exponent(-15, 15);
        std::vector<long double> v;
        v.reserve(kInputCount);
        for (std::size_t i = 0; i < kInputCount; ++i) {
            long double fraction = static_cast<long double>(rng() >> 1) / 9223372036854775808.0L; // [0, 1)
            long double mantissa = 1.0L + 9.0L * fraction;
            long double x = mantissa * std::pow(10.0L, static_cast<long double>(exponent(rng)));
            v.push_back(rng() & 1 ? -x : x);
        }
        return v;
    }();
    return values;
}

void FormatNumberLoop(benchmark::State &state, TStackEngine &engine) {
    const std::vector<long double> &in = Inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = engine.FormatNumber(in[i++ & (kInputCount - 1)]);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatNumber_Default(benchmark::State &state) {
    TStackEngine engine;
    FormatNumberLoop(state, engine);
}
BENCHMARK(BM_FormatNumber_Default)->Name("FormatNumber/default");

void BM_FormatNumber_Scientific(benchmark::State &state) {
    TStackEngine engine;
    engine.AllExpOn = true;
    engine.TrailOn = true;
    engine.FixedOn = true;
    engine.Decs = 4;
    engine.bsZ = 1;
    FormatNumberLoop(state, engine);
}
BENCHMARK(BM_FormatNumber_Scientific)->Name("FormatNumber/scientific");

void BM_Snprintf(benchmark::State &state) {
    const std::vector<long double> &in = Inputs();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        int n = std::snprintf(buffer, sizeof buffer, "%.4Lf", in[i++ & (kInputCount - 1)]);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Snprintf)->Name("Snprintf_4Lf");

void BM_SendKey_Digit(benchmark::State &state) {
    TStackEngine engine;
    constexpr int kDigitsPerNumber = 12;
    static constexpr int kDigits[kDigitsPerNumber] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
    int k = 0;
    for (auto _ : state) {
        engine.SendKey(kcZero + kDigits[k]);
        if (++k == kDigitsPerNumber) {
            k = 0;
            engine.ResetInput();
        }
    }
    benchmark::DoNotOptimize(engine.Stack->PeekX());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendKey_Digit)->Name("SendKey_Digit");

void BM_SendKey_Add(benchmark::State &state) {
    const std::vector<long double> &in = Inputs();
    TStackEngine engine;
    std::size_t i = 0;
    for (auto _ : state) {
        engine.Stack->Push(in[i & (kInputCount - 1)]);
        engine.Stack->Push(in[(i + 1) & (kInputCount - 1)]);
        engine.SendKey(kcAdd);
        ++i;
    }
    benchmark::DoNotOptimize(engine.Stack->PeekX());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendKey_Add)->Name("SendKey_Add");

// The console output as usual, plus a closing summary in multiples of the snprintf time.
// With repetitions the medians are compared, otherwise the single runs.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single)
                Nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime() *
                                                          benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                                          benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto base = Nanoseconds.find("Snprintf_4Lf");
        if (base == Nanoseconds.end() || base->second <= 0)
            return;
        std::printf("\nPer call (CPU), as a multiple of snprintf(\"%%.4Lf\") = %.1f ns:\n", base->second);
        for (const auto &[name, ns] : Nanoseconds)
            if (name != base->first)
                std::printf("  %-26s %9.1f ns  %6.2fx%s\n", name.c_str(), ns, ns / base->second,
                            name.rfind("FormatNumber", 0) == 0
                                ? (ns <= 2 * base->second ? "  (goal <= 2x: met)" : "  (goal <= 2x: NOT met)")
                                : "");
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> Nanoseconds;
};

} // namespace

int main(int argc, char **argv) {
    InitFloatingPoint();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A reporter of our own does not see --benchmark_color: colour only on a terminal.
    SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
