// A million random (value, settings) pairs through the formatter. Whatever the value (any
// sign, significand and exponent of the 80-bit format, zeros, subnormals, infinities, NaNs,
// powers of the base and their neighbours, values at rounding ties) and whatever the
// settings, Display stays in its 32 characters, the text has the shape of a number in the
// base and fits the line, an exponent form keeps its mantissa in [1, base^step) (with a
// negative step: its exponent E has base^(E+step) < |value| <= base^E), and the text read
// back is the value to within half a unit of its last written digit.
// The seed is printed; FORMAT_SEED=<n> repeats a run.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

static_assert(LDBL_MANT_DIG == 64, "the formatter needs the x87 80-bit long double");

namespace {

constexpr int kPairs = 1000000;
constexpr std::uint64_t kDefaultSeed = 0x5EED1234ABCDull;
constexpr std::size_t kDisplaySize = 32;

struct Settings {
    int base = 10;
    int decs = 4;
    int step = 1;
    bool fixed = true;
    bool commas = true;
    bool trail = false;
    bool allExp = false;
    char label = ' ';
};

// An 80-bit value from its fields: sign, biased exponent (0 to 32767) and the 64-bit
// significand with its explicit integer bit.
long double FromFields(bool negative, unsigned exponent, std::uint64_t significand) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    unsigned top = (negative ? 0x8000u : 0u) | (exponent & 0x7FFFu);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

std::string Describe(long double v) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &v, sizeof v);
    char hex[32];
    std::snprintf(hex, sizeof hex, "%02X%02X:%02X%02X%02X%02X%02X%02X%02X%02X", bytes[9], bytes[8], bytes[7],
                  bytes[6], bytes[5], bytes[4], bytes[3], bytes[2], bytes[1], bytes[0]);
    std::ostringstream s;
    s.precision(21);
    s << v << " [" << hex << "]";
    return s.str();
}

std::string Describe(const Settings &s) {
    std::ostringstream o;
    o << "Base " << s.base << ", Decs " << s.decs << ", bsZ " << s.step << (s.fixed ? ", Fixed" : ", free")
      << (s.commas ? ", Commas" : "") << (s.trail ? ", TrailOn" : "") << (s.allExp ? ", AllExpOn" : "");
    return o.str();
}

class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    long double Value() {
        unsigned kind = Below(100);
        if (kind < 45) // any normal value
            return FromFields(Coin(), 1 + Below(32766), rng_() | (1ull << 63));
        if (kind < 50)
            return Coin() ? -0.0L : 0.0L;
        if (kind < 58) { // subnormal, spread over its whole range
            std::uint64_t s = (rng_() & ~(1ull << 63)) >> Below(63);
            return FromFields(Coin(), 0, s == 0 ? 1 : s);
        }
        if (kind < 60)
            return Coin() ? -std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::infinity();
        if (kind < 62) // quiet NaN with any payload and sign
            return FromFields(Coin(), 0x7FFF, (3ull << 62) | (rng_() >> 2));
        if (kind < 78)
            return NearPower();
        if (kind < 92)
            return NearTie();
        return Quotient();
    }

    Settings Pick() {
        static const int decs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20};
        static const int bases[] = {8, 10, 16};
        Settings s;
        s.base = bases[Below(3)];
        s.decs = decs[Below(11)];
        s.step = (Coin() ? 1 : 3) * (Below(3) == 0 ? -1 : 1); // a third negative
        s.fixed = Coin();
        s.commas = Coin();
        s.trail = Coin();
        s.allExp = Coin();
        s.label = static_cast<char>(' ' + Below(95));
        return s;
    }

private:
    unsigned Below(unsigned n) { return static_cast<unsigned>(rng_() % n); }
    bool Coin() { return (rng_() & 1) != 0; }
    int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<unsigned>(hi - lo + 1))); }
    int AnyBase() { return Below(3) == 0 ? 8 : Coin() ? 10 : 16; }

    static long double Power(int base, int k) {
        return std::pow(static_cast<long double>(base), static_cast<long double>(k));
    }

    // The exponents k, from the lowest to the highest, for which base^k is neither 0 nor
    // infinite.
    static int LowestPower(int base) { return base == 8 ? -5482 : base == 10 ? -4951 : -4111; }
    static int HighestPower(int base) { return base == 8 ? 5461 : base == 10 ? 4932 : 4095; }

    // A digit times a power of a base, made as entry makes it, or a few steps beside it.
    long double NearPower() {
        int base = AnyBase();
        long double digit = Below(3) == 0 ? static_cast<long double>(1 + Below(base - 1)) : 1.0L;
        long double v = Power(base, Between(LowestPower(base), HighestPower(base))) * digit;
        if (!std::isfinite(v))
            v = LDBL_MAX;
        int steps = Between(-3, 3);
        for (; steps > 0; --steps)
            v = std::nextafter(v, std::numeric_limits<long double>::infinity());
        for (; steps < 0; ++steps)
            v = std::nextafter(v, 0.0L);
        return Coin() ? -v : v;
    }

    // A few digits followed by a half unit of some later place, give or take a little, so
    // that rounding meets its ties and carries: mostly at everyday magnitudes, a quarter of
    // them anywhere in the range (8 powers short of the top, which leaves room for the digits).
    long double NearTie() {
        int base = AnyBase();
        long double n = static_cast<long double>(rng_() % 10000000);
        long double v = n / Power(base, Between(0, 12)) + 0.5L * Power(base, -Between(0, 10));
        switch (Below(4)) {
        case 0:
            v = std::nextafter(v, 0.0L);
            break;
        case 1:
            v = std::nextafter(v, LDBL_MAX);
            break;
        case 2:
            v -= Power(base, -Between(0, 10)); // ...999 shapes
            break;
        }
        v *= Power(base, Below(4) == 0 ? Between(LowestPower(base), HighestPower(base) - 8) : Between(-40, 40));
        return Coin() ? -v : v;
    }

    // A result of everyday arithmetic.
    long double Quotient() {
        long double v = static_cast<long double>(1 + Below(100000)) / static_cast<long double>(1 + Below(1000));
        v *= Power(10, Between(-20, 20));
        return Coin() ? -v : v;
    }

    std::mt19937_64 rng_;
};

int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

std::string WithCommas(const std::string &digits) {
    std::string s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            s += ',';
        s += digits[i];
    }
    return s;
}

// A formatted number taken apart, or the reason it is not one.
struct Parsed {
    std::string error;
    bool negative = false;
    long double mantissa = 0;
    int places = 0;
    bool point = false;
    bool hasExponent = false;
    long long exponent = 0;
};

// sign? integer-with-commas (.fraction)? ([+-]e exponent)?, all digits in the base.
Parsed Parse(const std::string &t, const Settings &s) {
    Parsed p;
    std::size_t i = 0;
    auto digitAt = [&](std::size_t k) { return k < t.size() && DigitValue(t[k]) < s.base; };
    if (t.empty())
        return p.error = "empty", p;
    if (t[0] == '-') {
        p.negative = true;
        ++i;
    }
    std::string digits, written;
    for (; i < t.size() && (digitAt(i) || t[i] == ','); ++i) {
        written += t[i];
        if (t[i] != ',') {
            digits += t[i];
            p.mantissa = p.mantissa * s.base + DigitValue(t[i]);
        }
    }
    if (digits.empty())
        return p.error = "no integer digits", p;
    if (digits.size() > 1 && digits[0] == '0')
        return p.error = "leading zero", p;
    if (written != (s.commas ? WithCommas(digits) : digits))
        return p.error = "commas not after every third digit from the right", p;
    if (i < t.size() && t[i] == '.') {
        p.point = true;
        long double w = 1.0L / s.base;
        for (++i; digitAt(i); ++i, ++p.places, w /= s.base)
            p.mantissa += DigitValue(t[i]) * w;
        if (!s.trail && (p.places == 0 || t[i - 1] == '0'))
            return p.error = "trailing zero or bare point without TrailOn", p;
    }
    if (i < t.size()) {
        if ((t[i] != '+' && t[i] != '-') || i + 1 >= t.size() || t[i + 1] != 'e')
            return p.error = "unexpected character", p;
        p.hasExponent = true;
        bool negative = t[i] == '-';
        std::size_t start = i + 2;
        for (i = start; digitAt(i) && p.exponent < (1ll << 40); ++i)
            p.exponent = p.exponent * s.base + DigitValue(t[i]);
        if (i == start || i != t.size())
            return p.error = "bad exponent digits", p;
        if (t[start] == '0' && (i - start > 1 || negative))
            return p.error = "leading zero or minus zero in the exponent", p;
        if (negative)
            p.exponent = -p.exponent;
    }
    return p;
}

// x divided by base^k, exactly for the binary bases, in two halves for base 10.
long double ScaleDown(long double x, int base, long long k) {
    k = std::clamp<long long>(k, -100000, 100000); // far beyond the range either way
    if (base != 10)
        return std::ldexp(x, static_cast<int>(-k * (base == 8 ? 3 : 4)));
    long long h = k / 2;
    return x / std::pow(10.0L, static_cast<long double>(h)) / std::pow(10.0L, static_cast<long double>(k - h));
}

class FormatPropertyTest : public EngineTest {
protected:
    void Apply(const Settings &s) {
        Engine.Base = s.base;
        Engine.Decs = s.decs;
        Engine.bsZ = s.step;
        Engine.FixedOn = s.fixed;
        Engine.CommasOn = s.commas;
        Engine.TrailOn = s.trail;
        Engine.AllExpOn = s.allExp;
    }

    // The first broken property of one pair, or an empty string.
    std::string Check(long double v, const Settings &s, std::string &text) {
        Beeper.Beeps.clear();
        text = Engine.FormatNumber(v);
        if (!BeepsAreCarries())
            return "a beep other than one exclamation per call";
        if (std::isnan(v))
            return text == "NAN" ? "" : "a NaN is not NAN";
        if (std::isinf(v))
            return text == (v > 0 ? "INF" : "-INF") ? "" : "an infinity is not INF or -INF";

        char buffer[2 * kDisplaySize];
        std::memset(buffer, 0xA5, sizeof buffer);
        Beeper.Beeps.clear();
        Engine.Display(buffer, v, s.label);
        if (!BeepsAreCarries())
            return "a beep other than one exclamation per call";
        for (std::size_t k = kDisplaySize; k < sizeof buffer; ++k)
            if (static_cast<unsigned char>(buffer[k]) != 0xA5)
                return "Display wrote past its 32 characters";
        if (std::memchr(buffer, '\0', kDisplaySize) == nullptr)
            return "Display wrote no terminator within its 32 characters";
        if (text != buffer)
            return "Display with label '" + std::string(1, s.label) + "' wrote \"" + buffer + "\"";
        if (text.size() > 13)
            return "longer than the 13 characters of a line";

        Parsed p = Parse(text, s);
        if (!p.error.empty())
            return p.error;
        if (p.negative != (v < 0))
            return "the sign does not match the value";
        if (p.places > 9 || (s.fixed && p.places > s.decs))
            return "more places than allowed";
        if (s.allExp && !p.hasExponent)
            return "no exponent with AllExpOn";
        if (p.hasExponent) {
            long double limit = std::pow(static_cast<long double>(s.base), static_cast<long double>(s.step));
            if (p.exponent % s.step != 0)
                return "the exponent is not a multiple of the step";
            if (v == 0 && (p.mantissa != 0 || p.exponent != 0))
                return "zero with a mantissa or an exponent";
            if (v != 0 && s.step > 0 && !(p.mantissa >= 1 && p.mantissa < limit))
                return "the mantissa is outside [1, base^step)";
            // A negative step rounds the exponent upward; rounding may take the mantissa down
            // to 0 or up to 1, so the exponent is checked against the value itself, with the
            // powers as the math library gives them, down to the end of the normal range.
            if (v != 0 && s.step < 0) {
                const long double b = s.base;
                long double below = std::pow(b, static_cast<long double>(p.exponent + s.step));
                long double at = std::pow(b, static_cast<long double>(p.exponent));
                if (below >= LDBL_MIN && !(below < std::fabs(v) && std::fabs(v) <= at))
                    return "with a negative step the value is not in (base^(E+step), base^E]";
                if (below >= LDBL_MIN && p.mantissa > 1)
                    return "with a negative step the mantissa is above 1";
            }
        }

        // Read back: the written places allow half a unit of the last one; with no fraction
        // written the integer may also be cut (a negative number of places).
        long double exact = std::fabs(ScaleDown(v, s.base, p.exponent));
        long double unit = std::pow(1.0L / s.base, static_cast<long double>(p.places));
        long double allowed = (p.places > 0 || p.point ? 0.5L * unit : 1.0L) * (1 + 1e-12L) + 1e-15L * exact;
        if (!(std::fabs(p.mantissa - exact) <= allowed)) {
            std::ostringstream o;
            o.precision(21);
            o << "reads back as mantissa " << p.mantissa << ", the value's is " << exact;
            return o.str();
        }
        return "";
    }

    bool BeepsAreCarries() const {
        return Beeper.Beeps.empty() || (Beeper.Beeps.size() == 1 && Beeper.Beeps[0] == BeepExclamation);
    }
};

} // namespace

TEST_F(FormatPropertyTest, RandomValuesAndSettingsGiveWellFormedTexts) {
    std::uint64_t seed = kDefaultSeed;
    if (const char *env = std::getenv("FORMAT_SEED"))
        seed = std::strtoull(env, nullptr, 0);
    std::printf("FormatPropertyTest seed %" PRIu64 " (FORMAT_SEED=%" PRIu64 " repeats it), %d pairs\n", seed, seed,
                kPairs);
    RecordProperty("seed", std::to_string(seed));

    Generator gen(seed);
    int failures = 0;
    std::string text;
    for (int n = 0; n < kPairs; ++n) {
        long double v = gen.Value();
        Settings s = gen.Pick();
        Apply(s);
        std::string why = Check(v, s, text);
        if (!why.empty() && ++failures <= 20)
            ADD_FAILURE() << "pair " << n << ": " << Describe(v) << " with " << Describe(s) << " shows \"" << text
                          << "\": " << why;
    }
    EXPECT_EQ(failures, 0) << "of " << kPairs << " pairs";
}
