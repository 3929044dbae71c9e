#include "StackEngine.h"

#include "FloatingPoint.h"

#include <cmath>

TStackEngine::TStackEngine() : Stack(new TStack(10)) {
    Entering = false;
    LastX = 0.0L;
    ResetInput();
    Base = 10;
    SetAngles(1);
    Notation = 3;
    Decs = 4;
    bsZ = 1;
    FixedOn = true;
    CommasOn = true;
    TrailOn = false;
    AllExpOn = false;
}

TStackEngine::~TStackEngine() { delete Stack; }

void TStackEngine::Beep(unsigned type) const {
    if (Beeper)
        Beeper->Beep(type);
}

int TStackEngine::EffectiveBase() const { return Base == 8 || Base == 16 ? Base : 10; }

void TStackEngine::gX() { LastX = Stack->PeekX(); }

void TStackEngine::SetAngles(int unit) {
    Angles = unit;
    switch (unit) {
    case 0:
        AngleFactor = DegreesFactor;
        break;
    case 1:
        AngleFactor = 1.0L;
        break;
    case 2:
        AngleFactor = GradientsFactor;
        break;
    default: // an unknown unit keeps the factor in force
        break;
    }
}

void TStackEngine::PushOver(long double v) {
    if (ReplaceX) {
        Stack->Pop();
        ReplaceX = false;
    }
    Stack->Push(v);
    ResetInput();
    Entering = false;
    Redraw();
}

static bool IsEntryKey(int code, bool entering) {
    if ((code >= kcZero && code <= kcDecimal) || code == kcExp)
        return true;
    return entering && (code == kcNeg || code == kcEnter || code == kcBackspace);
}

void TStackEngine::SendKey(int code) {
    if (IsEntryKey(code, Entering)) {
        HandleInput(code);
        Redraw();
        return;
    }
    if (code != kcPi) {
        Entering = false;
        ReplaceX = false;
    }
    PerformOperation(code);
    Redraw();
}

namespace {

long double Log10(long double x, long double) { return std::log(x) / std::log(10.0L); }
long double TenToX(long double x, long double) { return Power(10.0L, x); }
long double Inverse(long double x, long double) { return CheckedDiv(1.0L, x); }
long double Root(long double x, long double) { return std::sqrt(x); }
long double Square(long double x, long double) { return Power(x, 2.0L); }
long double Sin(long double x, long double f) { return std::sin(x * f); }
long double ArcSin(long double x, long double f) { return std::asin(x) / f; }
long double Cos(long double x, long double f) { return std::cos(x * f); }
long double ArcCos(long double x, long double f) { return std::acos(x) / f; }
long double Tan(long double x, long double f) { return std::tan(x * f); }
long double ArcTan(long double x, long double f) { return std::atan(x) / f; }
long double Ln(long double x, long double) { return std::log(x); }
long double EToX(long double x, long double) { return std::exp(x); }

// 1 x 2 x 3 x ... up to the greatest integer not above x; 1 below 2. The checked product
// overflows at 1755 at the latest, so even +INF ends after that many steps.
long double Factorial(long double x, long double) {
    if (std::isnan(x))
        return x;
    long double product = 1.0L;
    for (long double k = 2.0L; k <= x; k += 1.0L)
        product = CheckedMul(product, k);
    return product;
}

} // namespace

// Pops X, applies op and pushes the result; a fault leaves X popped and nothing pushed.
void TStackEngine::Unary(long double (*op)(long double, long double), long double factor) {
    gX();
    long double x = Stack->Pop();
    Stack->Push(op(x, factor));
}

void TStackEngine::PerformOperation(int code) {
    switch (code) {
    case kcLog:
        return Unary(Log10, AngleFactor);
    case kcTenToX:
        return Unary(TenToX, AngleFactor);
    case kcInverse:
        return Unary(Inverse, AngleFactor);
    case kcRoot:
        return Unary(Root, AngleFactor);
    case kcSquare:
        return Unary(Square, AngleFactor);
    case kcSin:
        return Unary(Sin, AngleFactor);
    case kcArcSin:
        return Unary(ArcSin, AngleFactor);
    case kcCos:
        return Unary(Cos, AngleFactor);
    case kcArcCos:
        return Unary(ArcCos, AngleFactor);
    case kcTan:
        return Unary(Tan, AngleFactor);
    case kcArcTan:
        return Unary(ArcTan, AngleFactor);
    case kcLn:
        return Unary(Ln, AngleFactor);
    case kcEToX:
        return Unary(EToX, AngleFactor);
    case kcFactorial:
        return Unary(Factorial, AngleFactor);
    case kcYToX: {
        gX();
        long double x = Stack->Pop();
        long double y = Stack->Pop();
        Stack->Push(Power(y, x));
        return;
    }
    case kcNeg:
        Stack->Push(-Stack->Pop());
        return;
    case kcPi:
        PushOver(PiDouble);
        return;
    case kcExchange: {
        long double x = Stack->Pop();
        long double y = Stack->Pop();
        Stack->Push(x);
        Stack->Push(y);
        return;
    }
    case kcLastX:
        Stack->Push(LastX);
        return;
    case kcPopOff:
        gX();
        Stack->Pop();
        return;
    case kcAdd:
    case kcSubtract:
    case kcMultiply: {
        gX();
        long double x = Stack->Pop();
        long double y = Stack->Pop();
        Stack->Push(code == kcAdd ? CheckedAdd(y, x) : code == kcSubtract ? CheckedSub(y, x) : CheckedMul(y, x));
        return;
    }
    case kcDivide: {
        gX();
        long double x = Stack->Pop();
        long double r = CheckedDiv(1.0L, x); // faults before Y is popped
        long double y = Stack->Pop();
        Stack->Push(CheckedMul(y, r));
        return;
    }
    case kcEnter:
        Stack->Push(Stack->PeekX());
        ReplaceX = true;
        return;
    case kcBackspace:
        gX();
        Stack->Pop();
        Stack->Push(0.0L);
        ReplaceX = true;
        return;
    default: // digits never get here; other codes have no operation
        return;
    }
}
