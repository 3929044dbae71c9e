// Number formatting: fits a value into the 13 characters that a display line leaves after
// its label, choosing between the plain form and the exponent form.
#include "StackEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr int kLineWidth = 16;   // characters in a display line
constexpr int kLabelWidth = 3;   // "X: "
constexpr int kTextWidth = kLineWidth - kLabelWidth;
constexpr int kMaxPlaces = 9;    // fraction digits ever written
constexpr int kMaxPlainExponent = 12;
constexpr int kMaxCarryDepth = 2; // fresh formatting passes after a rounding carry
constexpr long double kTwoTo63 = 9223372036854775808.0L;

// A small fixed buffer that never writes past its end.
struct TText {
    char s[32];
    int n = 0;
    TText() { s[0] = '\0'; }
    void Add(char c) {
        if (n < static_cast<int>(sizeof s) - 1) {
            s[n++] = c;
            s[n] = '\0';
        }
    }
    void Add(const TText &t) {
        for (int i = 0; i < t.n; ++i)
            Add(t.s[i]);
    }
};

char DigitChar(unsigned d) { return static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10)); }

// The digits of n in base b, most significant first, with a "," after every character
// whose distance from the end is 3k + 1 (k > 0) when commas are on.
TText IntegerText(unsigned long long n, unsigned b, bool commas) {
    char rev[64];
    int len = 0;
    do {
        rev[len++] = DigitChar(static_cast<unsigned>(n % b));
        n /= b;
    } while (n > 0);
    TText t;
    for (int i = 0; i < len; ++i) {
        t.Add(rev[len - 1 - i]);
        int left = len - i;
        if (commas && left > 3 && left % 3 == 1)
            t.Add(',');
    }
    return t;
}

// Sign, the letter e and the magnitude of the exponent in the base (decimal, capital
// hexadecimal or octal).
TText ExponentText(long long e, unsigned b) {
    TText t;
    t.Add(e < 0 ? '-' : '+');
    t.Add('e');
    unsigned long long mag = e < 0 ? 0ULL - static_cast<unsigned long long>(e) : static_cast<unsigned long long>(e);
    t.Add(IntegerText(mag, b, false));
    return t;
}

// p digits of n in base b, zero-padded on the left.
TText FractionDigits(unsigned long long n, unsigned b, int p) {
    char digits[kMaxPlaces];
    for (int i = p - 1; i >= 0; --i) {
        digits[i] = DigitChar(static_cast<unsigned>(n % b));
        n /= b;
    }
    TText t;
    for (int i = 0; i < p; ++i)
        t.Add(digits[i]);
    return t;
}

// Integer powers of the base from the math library. The usual ones are kept in a table,
// filled by the same powl calls, since every line of every repaint needs several of them.
constexpr int kPowerTableReach = 64;

struct TPowerTable {
    long double Power[2 * kPowerTableReach + 1]; // b^k for k in -reach..reach
    long double Place[kMaxPlaces + 1];           // (1/b)^p for the fraction places
    explicit TPowerTable(unsigned b) {
        const long double lb = static_cast<long double>(b);
        for (int k = -kPowerTableReach; k <= kPowerTableReach; ++k)
            Power[k + kPowerTableReach] = std::pow(lb, static_cast<long double>(k));
        for (int p = 0; p <= kMaxPlaces; ++p)
            Place[p] = std::pow(1.0L / lb, static_cast<long double>(p));
    }
};

const TPowerTable &PowersOf(unsigned b) {
    static const TPowerTable octal(8), decimal(10), hexadecimal(16);
    return b == 8 ? octal : b == 16 ? hexadecimal : decimal;
}

long double PowerOfBase(unsigned b, long long k) {
    if (k >= -kPowerTableReach && k <= kPowerTableReach)
        return PowersOf(b).Power[k + kPowerTableReach];
    return std::pow(static_cast<long double>(b), static_cast<long double>(k));
}

// (1/b)^p for 0 <= p <= 9.
long double PlaceValue(unsigned b, long long p) { return PowersOf(b).Place[p]; }

// x / b^k and x * b^k. One operation by b^k itself whenever b^k is a normal number: it
// rounds once, and gives back exactly the mantissa of a value made as b^k times a digit
// (entry makes 1 E -4744 so), where two halves round twice and can land a unit off, which
// shows as a wrong digit, a wrong exponent or a needless carry beep in decimal. Only when
// b^k itself overflows or falls below the normal range (the mantissa of a subnormal value,
// huge steps) is the power split in two, so that the result still comes out finite.
long double DivideByPower(long double x, unsigned b, long long k) {
    const long double p = PowerOfBase(b, k);
    if (std::isnormal(p))
        return x / p;
    long long h = k / 2;
    return x / PowerOfBase(b, h) / PowerOfBase(b, k - h);
}

long double MultiplyByPower(long double x, unsigned b, long long k) {
    const long double p = PowerOfBase(b, k);
    if (std::isnormal(p))
        return x * p;
    long long h = k / 2;
    return x * PowerOfBase(b, h) * PowerOfBase(b, k - h);
}

// floor(log_b |x|) for finite non-zero x. The quotient of logarithms can fall on the wrong
// side of an exact power of the base; comparing with the powers themselves corrects it.
long long ExponentOf(long double ax, unsigned b, bool *exactPower) {
    long double y = std::log(ax) / std::log(static_cast<long double>(b));
    long long d = static_cast<long long>(std::floor(y));
    // Below the normal range the powers lose precision and cannot be trusted for this;
    // the mantissa is normalised after the division instead.
    const long double above = PowerOfBase(b, d + 1), at = PowerOfBase(b, d);
    if (above >= LDBL_MIN && ax >= above)
        ++d;
    else if (at >= LDBL_MIN && ax < at)
        --d;
    *exactPower = ax == PowerOfBase(b, d);
    return d;
}

// floor(log_b |x| / step) * step. Only whether log_b |x| is the integer d or lies strictly
// between d and d + 1 matters, so d + 0.5 stands for the latter.
long long SteppedExponent(long long d, bool exactPower, int step) {
    long double y = static_cast<long double>(d) + (exactPower ? 0.0L : 0.5L);
    return static_cast<long long>(std::floor(y / step)) * step;
}

void CopyOut(char *out, const char *text) {
    std::size_t n = std::min<std::size_t>(std::strlen(text), 31);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

} // namespace

std::string TStackEngine::FormatNumber(long double v) const {
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    char buffer[32];
    Display(buffer, v, ' ');
    return buffer;
}

// The label only reserves its three characters ("%c: ") of the line; it is not written.
void TStackEngine::Display(char *out, long double v, char /*label*/) const { DisplayStep(out, v, bsZ, 0); }

// Formats x with the exponent step `step` (0 counts as 1). When the integer part of the
// stepped mantissa cannot be written in 63 bits or the text would not fit its 13
// characters (very large steps), the value is formatted with step 1 instead.
void TStackEngine::DisplayStep(char *out, long double x, int step, int depth) const {
    if (std::isnan(x) || std::isinf(x)) {
        CopyOut(out, std::isnan(x) ? "NAN" : x > 0 ? "INF" : "-INF");
        return;
    }
    if (step == 0)
        step = 1;
    const bool fallback = step == 1;
    const unsigned b = static_cast<unsigned>(EffectiveBase());
    const long long decs = Decs;

    // The exponent: the value's own, stepped (1 or 3), and dropped when the plain form fits the line.
    long long d = 0, E = 0;
    if (x != 0) {
        bool exactPower = false;
        d = ExponentOf(std::fabs(x), b, &exactPower);
        E = SteppedExponent(d, exactPower, step);
    }
    if (E != 0 && !AllExpOn && d <= kMaxPlainExponent && (!FixedOn || E >= -decs)) {
        long long sgn = x < 0 ? 1 : 0;
        long long ilen = (d < 0 ? -d : d) + (CommasOn && E > 0 ? E / 3 : 0) + 1;
        long long need = (FixedOn ? std::max(decs, 0LL) + 1 : 0) + kLabelWidth + sgn + ilen;
        if (need <= kLineWidth)
            E = 0;
    }

    // The mantissa: the value divided by the base to that exponent, and its integer part.
    long double m = DivideByPower(x, b, E);
    const bool negative = m < 0;
    long double am = std::fabs(m);
    // The powers of the platform's math library are not always correctly rounded, so a
    // value just below b^(E + step) can still divide out to b^step: write it as 1 at the
    // next exponent (1-e30, never 10-e31).
    if ((AllExpOn || E != 0) && step > 0 && step < 64 && am >= PowerOfBase(b, step)) {
        E += step;
        am = std::max(std::fabs(DivideByPower(x, b, E)), 1.0L);
    } else if ((AllExpOn || E != 0) && step > 0 && step < 64 && x != 0 && am < 1.0L) {
        // Either the exponent came out one step too high (subnormal values), or x lies at
        // b^E and only the division's rounding put it below.
        const long double lower = std::fabs(DivideByPower(x, b, E - step));
        if (lower < PowerOfBase(b, step)) {
            E -= step;
            am = lower;
        } else {
            am = 1.0L;
        }
    }
    if (!(am < kTwoTo63)) {
        if (!fallback)
            return DisplayStep(out, x, 1, depth);
        am = 0.0L; // cannot happen with step 1: the mantissa is below the base
    }
    unsigned long long ip = static_cast<unsigned long long>(std::floor(am));
    long long p = decs;

    for (;;) {
        // The integer and exponent texts, whose length leaves the room for the fraction.
        TText intText = IntegerText(ip, b, CommasOn);
        TText expText;
        if (AllExpOn || E != 0)
            expText = ExponentText(E, b);
        const int fixedLen = (negative ? 1 : 0) + intText.n + expText.n;
        if (fixedLen > kTextWidth && !fallback)
            return DisplayStep(out, x, 1, depth);

        // The fraction, rounded to the places that fit (or that the fixed setting asks for).
        long double f = am - static_cast<long double>(ip);
        long long room = kLineWidth - (kLabelWidth + fixedLen + 1);
        p = FixedOn ? std::min(p, room) : room;
        p = std::min<long long>(p, kMaxPlaces);
        unsigned long long units = 0, scale = 1; // the rounded fraction is units / scale
        if (p >= 0) {
            long double q = PlaceValue(b, p);
            long double t = std::floor((f + q * 0.5L) / q);
            units = t > 0 ? static_cast<unsigned long long>(t) : 0;
            for (long long i = 0; i < p; ++i)
                scale *= b;
        }

        // Rounding that carries into the integer part.
        if (units >= scale) {
            long double rounded = static_cast<long double>(ip) + static_cast<long double>(units) / scale;
            long double v = MultiplyByPower(negative ? -rounded : rounded, b, E);
            if (v != x && std::isfinite(v) && depth < kMaxCarryDepth)
                return DisplayStep(out, v, bsZ, depth + 1);
            ++ip;
            Beep(BeepExclamation);
            // A mantissa that reaches the step's power of the base moves to the next exponent.
            if (expText.n != 0 && step > 0 && step < 64 && static_cast<long double>(ip) == PowerOfBase(b, step)) {
                E += step;
                ip = 1;
                am = 1.0L;
            }
            continue;
        }

        // The fraction's text without trailing zeros unless they are asked for, then the whole line.
        TText fracText;
        if (p >= 0) {
            fracText.Add('.');
            fracText.Add(FractionDigits(units, b, static_cast<int>(p)));
            if (!TrailOn) {
                while (fracText.n > 1 && fracText.s[fracText.n - 1] == '0')
                    fracText.s[--fracText.n] = '\0';
                if (fracText.n == 1)
                    fracText = TText();
            }
        }
        TText result;
        if (negative)
            result.Add('-');
        result.Add(intText);
        result.Add(fracText);
        result.Add(expText);
        CopyOut(out, result.s);
        return;
    }
}
