// Number entry: the typed mantissa and exponent buffers, and the value they spell.
#include "FloatingPoint.h"
#include "StackEngine.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxMantissa = 13; // characters before a point may be added
constexpr int kMaxExponent = 3;  // digits once a mantissa character is typed

// The buffers' digits read in the given base, visited from last to first: a point divides
// by the weight reached so far (those digits were the fraction), a minus negates.
long double Parse(const char *text, int base) {
    long double w = 1.0L, a = 0.0L;
    for (int i = static_cast<int>(std::strlen(text)) - 1; i >= 0; --i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            a = (c - '0') * w + a;
            w *= base;
        } else if (c >= 'A' && c <= 'Z') {
            a = (c - 'A' + 10) * w + a;
            w *= base;
        } else if (c == '.') {
            a /= w;
            w = 1.0L;
        } else if (c == '-') {
            a = -a;
        }
    }
    return a;
}

bool DigitAccepted(int digit, int base) { return digit < base; }

void SetPlaceholder(char *buffer) {
    buffer[0] = '0';
    buffer[1] = '\0';
}

} // namespace

void TStackEngine::ResetInput() {
    MantissaNeg = ExponentNeg = PointOn = ExpOn = false;
    MantissaLen = ExponentLen = 0;
    SetPlaceholder(Mantissa);
    SetPlaceholder(Exponent);
}

long double TStackEngine::Input() const {
    const int b = EffectiveBase();
    long double m = Parse(Mantissa, b);
    if (MantissaNeg)
        m = -m;
    // A zero mantissa spells zero whatever the exponent says (no 0 x infinity fault).
    if (m == 0.0L)
        return m;
    long double e = Parse(Exponent, b);
    if (ExponentNeg)
        e = -e;
    long double p = std::pow(static_cast<long double>(b), e);
    long double v = CheckedMul(p, m);
    if (std::isinf(v)) // the power itself ran out of range
        RaiseOverflow();
    return v;
}

std::string TStackEngine::InputDisplay() const {
    std::string line = "X: ";
    if (MantissaNeg)
        line += '-';
    line += Mantissa[0] ? Mantissa : "0";
    if (ExpOn) {
        line += ExponentNeg ? "-e" : "+e";
        line += Exponent[0] ? Exponent : "0";
    }
    return line;
}

// Appends the digit of code (0-9, A-F) to the buffer it belongs to; false when refused.
bool TStackEngine::AppendDigit(int code) {
    const int digit = code - kcZero;
    const char c = static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
    if (!DigitAccepted(digit, EffectiveBase()))
        return false;
    if (!ExpOn && MantissaLen >= kMaxMantissa)
        return false;
    if (ExponentLen == kMaxExponent && MantissaLen != 0)
        return false;
    if (ExpOn && MantissaLen + ExponentLen + 2 == kMaxMantissa)
        return false;
    if (ExpOn && ExponentLen == 0 && c == '0')
        return false;
    // Without a mantissa the exponent is bounded by the sum rule above: at most 11 digits.
    if (ExpOn && ExponentLen >= static_cast<int>(sizeof Exponent) - 1)
        return false;
    if (ExpOn) {
        Exponent[ExponentLen++] = c;
        Exponent[ExponentLen] = '\0';
    } else {
        Mantissa[MantissaLen++] = c;
        Mantissa[MantissaLen] = '\0';
    }
    return true;
}

// Applies an entry key to the buffers; false when the key is refused.
bool TStackEngine::ApplyEntryKey(int code) {
    switch (code) {
    case kcNeg:
        if (ExpOn)
            ExponentNeg = !ExponentNeg;
        else
            MantissaNeg = !MantissaNeg;
        return true;
    case kcExp:
        if (ExpOn)
            return false;
        ExpOn = true;
        return true;
    case kcDecimal:
        if (PointOn || ExpOn)
            return false;
        Mantissa[MantissaLen++] = '.';
        Mantissa[MantissaLen] = '\0';
        PointOn = true;
        return true;
    case kcEnter:
        return true;
    case kcBackspace:
        if (!ExpOn) {
            if (MantissaLen > 0) {
                if (Mantissa[--MantissaLen] == '.')
                    PointOn = false;
                Mantissa[MantissaLen] = '\0';
                if (MantissaLen == 0)
                    SetPlaceholder(Mantissa);
            }
        } else if (ExponentLen == 0) {
            ExpOn = false;
        } else {
            Exponent[--ExponentLen] = '\0';
            if (ExponentLen == 0)
                SetPlaceholder(Exponent);
        }
        return true;
    default:
        return AppendDigit(code);
    }
}

void TStackEngine::HandleInput(int code) {
    if (!Entering) {
        if (ReplaceX) {
            Stack->Pop();
            ReplaceX = false;
        }
        ResetInput();
        Entering = true;
    } else {
        Stack->Pop(); // the previous value of this number
    }

    if (!ApplyEntryKey(code))
        Beep(BeepRefused);

    long double value;
    try {
        value = Input();
    } catch (...) {
        // The typed value cannot be formed: X holds 0 so that no other level is lost.
        Stack->Push(0.0L);
        throw;
    }
    if (code == kcEnter) {
        Stack->Push(value);
        Entering = false;
        ReplaceX = true;
    }
    Stack->Push(value);
}
