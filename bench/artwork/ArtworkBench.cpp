// How long the backgrounds and the memory slot take to draw for a DPI: the median of several runs of
// each, in milliseconds. Run under Wine by bench/artwork/artwork.sh; not a test.
#include "../../components/Artwork.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Now() {
    static const double perMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / perMs;
}

double MedianMs(void (*draw)(TBitmap &, int), int dpi, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        TBitmap out; // a fresh bitmap each time, as at the program's start
        const double start = Now();
        draw(out, dpi);
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::printf("median of %d runs, ms\n%5s %10s %10s %10s %10s\n", runs, "dpi", "window", "options", "slot",
                "all three");
    for (int dpi : {96, 120, 144, 192, 288}) {
        const double window = MedianMs(DrawWindowBackground, dpi, runs);
        const double options = MedianMs(DrawOptionsBackground, dpi, runs);
        const double slot = MedianMs(DrawMemorySlot, dpi, runs);
        std::printf("%5d %10.2f %10.2f %10.2f %10.2f\n", dpi, window, options, slot, window + options + slot);
    }
    return 0;
}
