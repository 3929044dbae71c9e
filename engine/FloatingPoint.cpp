#include "FloatingPoint.h"

#include "../base/Exception.h"

#include <cfenv>
#include <cmath>

const char *const MsgDivisionByZero = "Floating point division by zero";
const char *const MsgOverflow = "Floating point overflow";
const char *const MsgInvalid = "Invalid floating point operation";

namespace {

constexpr int kTrapped = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

void ThrowForFlags(int flags) {
    if (flags & FE_INVALID)
        throw Exception(MsgInvalid);
    if (flags & FE_DIVBYZERO)
        throw Exception(MsgDivisionByZero);
    throw Exception(MsgOverflow);
}

// The operands go through volatile copies read after the flags are cleared, and the result
// through a volatile store made before they are tested, so the compiler cannot move the
// arithmetic to either side of the flag calls.
template <typename Op> long double Checked(long double a, long double b, Op op) {
    volatile long double va = a, vb = b;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile long double r = op(va, vb);
    int flags = std::fetestexcept(kTrapped);
    if (flags)
        ThrowForFlags(flags);
    return r;
}

} // namespace

void InitFloatingPoint() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned short cw = 0x037F;
    asm volatile("fldcw %0" : : "m"(cw));
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
}

unsigned short FloatingPointControlWord() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned short cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
#else
    return 0;
#endif
}

void RaiseOverflow() { throw Exception(MsgOverflow); }

long double CheckedAdd(long double a, long double b) {
    return Checked(a, b, [](long double x, long double y) { return x + y; });
}

long double CheckedSub(long double a, long double b) {
    return Checked(a, b, [](long double x, long double y) { return x - y; });
}

long double CheckedMul(long double a, long double b) {
    return Checked(a, b, [](long double x, long double y) { return x * y; });
}

long double CheckedDiv(long double a, long double b) {
    return Checked(a, b, [](long double x, long double y) { return x / y; });
}

long double Power(long double y, long double x) {
    if (x == std::floor(x) && std::fabs(x) < 4096.0L) {
        long n = static_cast<long>(std::fabs(x));
        // Square and multiply: every square stays at or below the result in magnitude
        // when |y| >= 1, so no step overflows unless the result itself does.
        long double result = 1.0L, square = y;
        while (n > 0) {
            if (n & 1)
                result = CheckedMul(result, square);
            n >>= 1;
            if (n > 0)
                square = CheckedMul(square, square);
        }
        return x < 0 ? CheckedDiv(1.0L, result) : result;
    }
    return std::pow(y, x);
}
