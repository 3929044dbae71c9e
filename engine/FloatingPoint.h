#pragma once
// Checked x87 arithmetic. Each step clears the status flags, computes, and tests them at
// once (a cross-thread SendMessage under Wine clears them, so nothing may run in between).
// A division by zero, an overflow or an invalid operation throws Exception with the text
// the user sees; underflow and inexact results pass silently.

// Loads the x87 control word: every exception masked, 64-bit precision, round to nearest.
void InitFloatingPoint();

// The x87 control word as it stands (0 where there is no x87 unit).
unsigned short FloatingPointControlWord();

extern const char *const MsgDivisionByZero; // "Floating point division by zero"
extern const char *const MsgOverflow;       // "Floating point overflow"
extern const char *const MsgInvalid;        // "Invalid floating point operation"

long double CheckedAdd(long double a, long double b);
long double CheckedSub(long double a, long double b);
long double CheckedMul(long double a, long double b);
long double CheckedDiv(long double a, long double b);

// y to the power x. An integer exponent of magnitude below 4096 is formed by checked
// multiplication (so X squared of 1E3000 faults); every other exponent goes to the math
// library's powl, which stays silent and returns NaN or infinity.
long double Power(long double y, long double x);

// Throws the overflow fault.
[[noreturn]] void RaiseOverflow();
