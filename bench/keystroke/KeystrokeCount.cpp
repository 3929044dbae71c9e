// Instructions of one keystroke in the engine: the key itself and the formatting of the ten
// display lines that the repaint draws. Run under callgrind (keystroke.sh); the count covers
// only the keystroke whose number is given, so the first and the 1000th +/- compare.
#include "FloatingPoint.h"
#include "StackEngine.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::size_t RepaintTexts(const TStackEngine &engine) {
    std::size_t chars = engine.InputDisplay().size();
    for (int depth = 0; depth < 10; ++depth)
        chars += engine.FormatNumber(engine.Stack->Peek(depth)).size();
    return chars;
}

} // namespace

int main(int argc, char **argv) {
    InitFloatingPoint();
    const int measured = argc > 1 ? std::atoi(argv[1]) : 1;
    TStackEngine engine;
    for (int i = 0; i < 10; ++i)
        engine.PushOver(1234.5678L * (i + 1) / 7.0L);
    std::size_t chars = 0;
    for (int key = 1; key <= measured; ++key) {
        if (key == measured)
            CALLGRIND_START_INSTRUMENTATION;
        engine.SendKey(kcNeg);
        chars += RepaintTexts(engine);
        if (key == measured)
            CALLGRIND_STOP_INSTRUMENTATION;
    }
    std::printf("keystroke %d measured (%zu characters formatted in all)\n", measured, chars);
    return 0;
}
