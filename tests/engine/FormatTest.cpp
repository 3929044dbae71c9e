// Number formatting: the plain and exponent forms, digits in bases 8, 10 and 16, rounding
// and its carry, exponent steps, and settings outside the options dialog's range.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

static_assert(LDBL_MANT_DIG == 64, "the formatter needs the x87 80-bit long double");

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();

// The display settings of one case; the defaults are those of a new engine.
struct Look {
    int base = 10;
    int decs = 4;
    int step = 1;
    bool fixed = true;
    bool commas = true;
    bool trail = false;
    bool allExp = false;
};

std::string Describe(const Look &l) {
    std::ostringstream s;
    s << "Base " << l.base << ", Decs " << l.decs << ", bsZ " << l.step << (l.fixed ? ", Fixed" : ", free")
      << (l.commas ? ", Commas" : "") << (l.trail ? ", TrailOn" : "") << (l.allExp ? ", AllExpOn" : "");
    return s.str();
}

std::string Describe(long double v) {
    std::ostringstream s;
    s.precision(21);
    s << v;
    return s.str();
}

// A value as number entry makes it: the mantissa times the base to the typed exponent.
long double Entered(long double mantissa, int exponent, int base = 10) {
    return std::pow(static_cast<long double>(base), static_cast<long double>(exponent)) * mantissa;
}

std::string InBase(unsigned long long n, int base) {
    std::string s;
    do {
        s.insert(s.begin(), "0123456789ABCDEF"[n % base]);
        n /= base;
    } while (n > 0);
    return s;
}

// The exponent part as written: sign, "e", magnitude in the base.
std::string ExponentText(long long e, int base) {
    std::string s = e < 0 ? "-e" : "+e";
    s += InBase(static_cast<unsigned long long>(e < 0 ? -e : e), base);
    return s;
}

// 1 followed by n zeros: the digits of base^n in base.
std::string OneAndZeros(int n) {
    std::string s(n + 1, '0');
    s[0] = '1';
    return s;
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

// A text read back: sign, mantissa digits, and the exponent (0 when there is none).
struct Reading {
    bool ok = false;
    bool negative = false;
    long double mantissa = 0;
    int places = 0;     // fraction digits written
    bool point = false; // a "." was written
    long long exponent = 0;
};

int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

Reading Read(const std::string &text, int base) {
    Reading r;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        r.negative = true;
        ++i;
    }
    int intDigits = 0;
    for (; i < text.size() && (text[i] == ',' || DigitValue(text[i]) < base); ++i) {
        if (text[i] == ',')
            continue;
        r.mantissa = r.mantissa * base + DigitValue(text[i]);
        ++intDigits;
    }
    if (intDigits == 0)
        return r;
    if (i < text.size() && text[i] == '.') {
        r.point = true;
        long double w = 1.0L / base;
        for (++i; i < text.size() && DigitValue(text[i]) < base; ++i, ++r.places, w /= base)
            r.mantissa += DigitValue(text[i]) * w;
    }
    if (i < text.size()) {
        if ((text[i] != '+' && text[i] != '-') || i + 2 >= text.size() || text[i + 1] != 'e')
            return r;
        bool negative = text[i] == '-';
        int expDigits = 0;
        for (i += 2; i < text.size() && DigitValue(text[i]) < base && r.exponent < 1000000000; ++i, ++expDigits)
            r.exponent = r.exponent * base + DigitValue(text[i]);
        if (expDigits == 0 || i != text.size())
            return r;
        if (negative)
            r.exponent = -r.exponent;
    }
    r.ok = true;
    return r;
}

// x divided by base^k without leaving the range on the way (k may be far beyond it).
long double ScaleDown(long double x, int base, long long k) {
    while (k != 0 && x != 0 && std::isfinite(x)) {
        long long part = k > 2000 ? 2000 : k < -2000 ? -2000 : k;
        x /= std::pow(static_cast<long double>(base), static_cast<long double>(part));
        k -= part;
    }
    return x;
}

class FormatTest : public EngineTest {
protected:
    void Apply(const Look &l) {
        Engine.Base = l.base;
        Engine.Decs = l.decs;
        Engine.bsZ = l.step;
        Engine.FixedOn = l.fixed;
        Engine.CommasOn = l.commas;
        Engine.TrailOn = l.trail;
        Engine.AllExpOn = l.allExp;
    }

    std::string Format(long double v, const Look &l) {
        Apply(l);
        return Engine.FormatNumber(v);
    }

    // The value number entry makes of a decimal mantissa and exponent ("-" first for a negative
    // one). The buffers are filled directly: after a mantissa, keys add at most three exponent
    // digits.
    long double Typed(const char *mantissa, const char *exponent) {
        Engine.Base = 10;
        std::snprintf(Engine.Mantissa, sizeof Engine.Mantissa, "%s", mantissa);
        Engine.ExponentNeg = exponent[0] == '-';
        std::snprintf(Engine.Exponent, sizeof Engine.Exponent, "%s", exponent + (Engine.ExponentNeg ? 1 : 0));
        long double v = Engine.Input();
        Engine.ResetInput();
        return v;
    }

    // What is wrong with the text of v, or nothing. Display writes into a buffer with a guard
    // zone behind its 32 characters; the text must fit the 13 characters of a line, spell a
    // number in the base and, read back, give the value within what its places allow.
    std::string SoundTextFault(long double v, const Look &l) {
        Apply(l);
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        Engine.Display(buffer, v, 'X');
        for (std::size_t i = 32; i < sizeof buffer; ++i)
            if (buffer[i] != '#')
                return "wrote past its 32 characters";
        if (std::memchr(buffer, '\0', 32) == nullptr)
            return "left no terminator within 32 characters";
        std::string text = buffer;
        std::string shows = "shows \"" + text + "\": ";
        if (text.size() > 13)
            return shows + "longer than 13 characters";
        int base = l.base == 8 || l.base == 16 ? l.base : 10;
        Reading r = Read(text, base);
        if (!r.ok)
            return shows + "not a number";
        // A mantissa that underflows to zero (huge negative steps) may lose its sign.
        if (r.negative != (v < 0) && (r.mantissa != 0 || l.step > 0))
            return shows + "wrong sign";
        long double shown = r.negative ? -r.mantissa : r.mantissa;
        long double exact = ScaleDown(v, base, r.exponent);
        long double tolerance = r.places > 0 || r.point ? 0.5L * std::pow(1.0L / base, r.places) : 1.0L;
        if (!(std::fabs(shown - exact) <= tolerance + 1e-15L * std::fabs(exact)))
            return shows + "the mantissa should be " + Describe(exact);
        return "";
    }
};

struct Case {
    long double value;
    Look look;
    const char *text;
};

constexpr Look Defaults{};
constexpr Look Trail{.trail = true};
constexpr Look Free{.fixed = false};
constexpr Look AllExp{.allExp = true};
constexpr Look NoCommas{.commas = false};
constexpr Look Scientific{.trail = true, .allExp = true};
constexpr Look Engineering{.step = 3, .trail = true, .allExp = true};
constexpr Look Octal{.base = 8};
constexpr Look Hex{.base = 16};

} // namespace

TEST_F(FormatTest, ShowsTheDocumentedExamples) {
    const Case cases[] = {
        {0.0L, Defaults, "0"},
        {0.0L, AllExp, "0+e0"},
        {-0.0L, Defaults, "0"},
        {1234.5678L, Defaults, "1,234.5678"},
        {123456.7L, Defaults, "123,456.7"},
        {-1234.5L, Defaults, "-1,234.5"},
        {1234567.891L, Defaults, "1.2346+e6"}, // the plain form would need 17 characters
        {0.001234L, Defaults, "0.0012"},
        {0.0001L, Defaults, "0.0001"},
        {0.00001L, Defaults, "1-e5"},
        {0.00001234L, Defaults, "1.234-e5"},
        {1.0L / 3.0L, Defaults, "0.3333"},
        {2.0L / 3.0L, Trail, "0.6667"},
        {9.99996L, Defaults, "10"},
        {-9.99996L, Defaults, "-10"},
        {99999.99999L, Defaults, "100,000"},
        {999999.99999L, Defaults, "1+e6"},
        {2.7L, {.decs = 0}, "3"},
        {2.7L, {.decs = 0, .trail = true}, "3."},
        {1.0L / 3.0L, Free, "0.333333333"},
        {0.0000000001L, Free, "0"},
        {0.0000000000001L, Free, "1-e13"},
        {1000.0L, Scientific, "1.0000+e3"},
        {0.3L, Scientific, "3.0000-e1"},
        {12345.678L, Engineering, "12.3457+e3"},
        {255.0L, Hex, "FF"},
        {0.0625L, Hex, "0.1"},
        {1.0L / 3.0L, Hex, "0.5555"},
        {4096.0L, Hex, "1,000"},
        {std::ldexp(1.0L, 40), Hex, "1+eA"},
        {8.0L, Octal, "10"},
        {std::ldexp(1.0L, 40), Octal, "2+e15"},
        {1234.0L, {.decs = 20}, "1.234+e3"}, // Decs 20 counts in full in the width estimate
        {367.6054L, {.decs = 3}, "367.605"}, // the exact digits of the rounded fraction
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);
    EXPECT_TRUE(Beeper.Beeps.empty());
}

TEST_F(FormatTest, NanAndInfinitiesShowAsWords) {
    long double nan = std::numeric_limits<long double>::quiet_NaN();
    for (const Look &l : {Defaults, Scientific, Hex, Look{.base = 8, .step = 3, .allExp = true}}) {
        EXPECT_EQ(Format(nan, l), "NAN");
        EXPECT_EQ(Format(-nan, l), "NAN");
        EXPECT_EQ(Format(Inf, l), "INF");
        EXPECT_EQ(Format(-Inf, l), "-INF");
    }
}

TEST_F(FormatTest, DropsTheExponentOnlyWhenThePlainFormFits) {
    const Case cases[] = {
        // Fixed: an exponent below -Decs stays; free decimals drop it when the line allows.
        {0.00001234L, Free, "0.00001234"},
        {0.00001234L, {.decs = 5}, "0.00001"},
        {0.00001234L, {.decs = 6}, "0.000012"},
        {0.00001234L, {.decs = 7}, "1.234-e5"}, // E >= -Decs, but the estimate needs 17
        // The sign and the commas count in the estimate.
        {1234567.5L, NoCommas, "1234567.5"},
        {-1234567.5L, NoCommas, "-1234567.5"},
        {12345678.5L, NoCommas, "12345678.5"},
        {-12345678.5L, NoCommas, "-1.2346+e7"},
        {1234567.5L, Defaults, "1.2346+e6"},
        // Free decimals: the integer part takes the line, a negative number of places cuts
        // the fraction without rounding.
        {1234567890.5L, Free, "1,234,567,890"},
        {-1234567890.5L, Free, "-1.2345679+e9"},
        // At most 12 as the exponent of a plain form.
        {1234567890123.0L, {.fixed = false, .commas = false}, "1234567890123"},
        {12345678901234.0L, {.fixed = false, .commas = false}, "1.2345679+e13"},
        {1234.5678L, AllExp, "1.2346+e3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);
}

TEST_F(FormatTest, WritesDigitsCommasAndExponentsInTheBase) {
    const Case cases[] = {
        {5349.0L, Octal, "12,345"},
        {5349.0L, {.base = 8, .commas = false}, "12345"},
        {0.5L, Octal, "0.4"},
        {1.0L / 3.0L, Octal, "0.2525"},
        {std::ldexp(1.0L, -27), Octal, "1-e11"},
        {-3.0L * std::ldexp(1.0L, 30), Octal, "-3+e12"},
        {16777215.0L, Hex, "FFF,FFF"},
        {74565.0L, {.base = 16, .commas = false}, "12345"},
        {2748.8671875L, Hex, "ABC.DE"},
        {-0.1L, Hex, "-0.199A"},
        {3.0L * std::ldexp(1.0L, -40), Hex, "3-eA"},
        {1234567.5L, NoCommas, "1234567.5"},
        {1234567890.0L, Free, "1,234,567,890"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);
}

TEST_F(FormatTest, TrailingZeroesAndTheAlwaysShownExponent) {
    const Case cases[] = {
        {1.5L, Defaults, "1.5"},
        {1.5L, Trail, "1.5000"},
        {1.5L, {.fixed = false, .trail = true}, "1.500000000"},
        {2.0L, Defaults, "2"},
        {2.0L, Trail, "2.0000"},
        {0.00001L, Trail, "1.0000-e5"},
        {1.5L, AllExp, "1.5+e0"},
        {-2.5L, Scientific, "-2.5000+e0"},
        {0.0L, Scientific, "0.0000+e0"},
        {-0.0L, Scientific, "0.0000+e0"},
        {0.0L, {.base = 16, .allExp = true}, "0+e0"},
        {255.0L, {.base = 16, .allExp = true}, "F.F+e1"},
        {8.0L, {.base = 8, .allExp = true}, "1+e1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);
}

TEST_F(FormatTest, ExponentStepsKeepTheMantissaInItsRange) {
    const Case cases[] = {
        // Steps above 1: the mantissa lies in [1, base^step).
        {0.00012345L, Engineering, "123.4500-e6"},
        {0.00012345L, {.step = 3, .allExp = true}, "123.45-e6"},
        {1234567.891L, {.step = 3}, "1.2346+e6"},
        {12345678.9L, {.step = 3}, "12.3457+e6"},
        {305419904.0L, {.base = 16, .step = 3}, "12.3457+e6"}, // 0x12345680: a tie rounds up
        {4096.0L, {.base = 8, .step = 3, .allExp = true}, "10+e3"},
        {123456.0L, {.step = 2, .allExp = true}, "12.3456+e4"},
        // Negative steps round the exponent upward: the mantissa lies in (base^step, 1].
        {1234.0L, {.step = -1, .allExp = true}, "0.1234+e4"},
        {1234.0L, {.step = -3, .allExp = true}, "0.0012+e6"},
        {0.05L, {.step = -1, .allExp = true}, "0.5-e1"},
        {255.0L, {.base = 16, .step = -1, .allExp = true}, "0.FF+e2"},
        {9999.9L, {.step = -1, .allExp = true}, "1+e4"},
        {1234.0L, {.step = -1}, "1,234"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);
}

TEST_F(FormatTest, RoundingThatCarriesFormatsTheRoundedValueWithoutABeep) {
    const Case cases[] = {
        {9.99996L, Defaults, "10"},
        {-9.99996L, Defaults, "-10"},
        {15.999999L, Hex, "10"},
        {7.9999999L, Octal, "10"},
        {Entered(9.99996L, -10), Defaults, "1-e9"},
        {999999.99999L, Engineering, "1.0000+e6"},
        {0.99999999999L, Free, "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);
    EXPECT_TRUE(Beeper.Beeps.empty());
}

// When x / 10^E falls just short of the integer k although k x 10^E gives x back, the
// rounded value is x itself: the integer part goes up in place, with the exclamation beep.
// Some entered values k E e do so; which ones depends on the math library.
TEST_F(FormatTest, CarryOfTheValueItselfBeepsOnce) {
    int found = 0;
    for (int e = -60; e <= 60; ++e) {
        if (e > -7 && e < 7)
            continue; // plain form: no division
        for (int k = 2; k <= 9; ++k) {
            long double x = Entered(k, e);
            long double scale = std::pow(10.0L, static_cast<long double>(e));
            if (!(x / scale < k))
                continue;
            ++found;
            Beeper.Beeps.clear();
            std::string expected = std::to_string(k);
            expected += ExponentText(e, 10);
            std::string negativeWithZeros = "-";
            negativeWithZeros += std::to_string(k);
            negativeWithZeros += ".0000";
            negativeWithZeros += ExponentText(e, 10);
            EXPECT_EQ(Format(x, Defaults), expected) << k << " E " << e;
            EXPECT_EQ(Beeper.Beeps, std::vector<unsigned>{BeepExclamation}) << k << " E " << e;
            Beeper.Beeps.clear();
            EXPECT_EQ(Format(-x, Trail), negativeWithZeros) << k << " E " << e;
            EXPECT_EQ(Beeper.Beeps, std::vector<unsigned>{BeepExclamation}) << k << " E " << e;
        }
    }
    ASSERT_GT(found, 0) << "no entered value divides out just short of its mantissa here";
}

// Exact powers of the base, as entry makes them (1 E e), show the mantissa 1 (or 10, 100
// with steps of 3) whichever side of the integer the quotient of logarithms falls on.
TEST_F(FormatTest, ExactPowersOfTheBaseHaveANormalisedMantissa) {
    for (int base : {8, 10, 16}) {
        for (int step : {1, 3}) {
            for (bool allExp : {false, true}) {
                Look look{.base = base, .step = step, .allExp = allExp};
                int failures = 0;
                for (int dir : {1, -1}) {
                    for (int e = dir > 0 ? 0 : -1;; e += dir) {
                        long double x = Entered(e % 2 ? -1.0L : 1.0L, e, base);
                        if (!std::isfinite(x) || std::fabs(x) < LDBL_MIN)
                            break;
                        int E = (e >= 0 ? e / step : -((-e + step - 1) / step)) * step;
                        std::string expected = x < 0 ? "-" : "";
                        if (!allExp && e >= (step == 3 ? -3 : -4) && e <= 5) {
                            if (e >= 0) {
                                expected += WithCommas(OneAndZeros(e));
                            } else {
                                expected += "0.";
                                expected += OneAndZeros(-e - 1).substr(1);
                                expected += '1';
                            }
                        } else {
                            expected += OneAndZeros(e - E);
                            expected += ExponentText(E, base);
                        }
                        std::string text = Format(x, look);
                        if (text != expected && ++failures <= 5)
                            ADD_FAILURE() << "1 E " << e << " with " << Describe(look) << " shows \"" << text
                                          << "\", expected \"" << expected << "\"";
                    }
                }
                EXPECT_EQ(failures, 0) << Describe(look);
            }
        }
    }
    EXPECT_EQ(Format(Entered(1, -30), Defaults), "1-e30");
    EXPECT_EQ(Format(1e-30L, Defaults), "1-e30");
    EXPECT_EQ(Format(0.0000000000001L, Free), "1-e13");
}

TEST_F(FormatTest, SettingsOutsideTheirRangeBehaveSoundly) {
    const Case cases[] = {
        // bsZ 0 behaves as 1; a base other than 8, 10 and 16 as 10.
        {1234567.891L, {.step = 0}, "1.2346+e6"},
        {0.00001234L, {.step = 0}, "1.234-e5"},
        {255.0L, {.base = 2}, "255"},
        {1234.5L, {.base = 0}, "1,234.5"},
        {0.00001L, {.base = 7}, "1-e5"},
        // A negative Decs writes no fraction and rounds nothing up.
        {5.7L, {.decs = -1}, "5"},
        {-5.7L, {.decs = -1, .trail = true}, "-5"},
        {5.7L, {.decs = INT_MIN}, "5"},
        {1234.5L, {.decs = -1}, "1,234"},
        {1234567890123.0L, {.decs = -12}, "1+e12"}, // the estimate counts Decs as 0
        // A huge Decs writes at most nine places.
        {1234.0L, {.decs = INT_MAX}, "1.234+e3"},
        {5.5L, {.decs = INT_MAX}, "5.5"},
        {5.5L, {.decs = INT_MAX, .trail = true}, "5.500000000"},
        {1.0L / 3.0L, {.decs = 10}, "0.333333333"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);

    const long double values[] = {0.0L, 1.0L, -7.25L, 1.0L / 3.0L, 1234.5678L, -99999.99999L, 1e-30L, 6.02e23L};
    for (long double v : values) {
        for (bool allExp : {false, true}) {
            Look one{.step = 1, .allExp = allExp}, zero{.step = 0, .allExp = allExp};
            EXPECT_EQ(Format(v, zero), Format(v, one)) << Describe(v);
            for (int base : {0, 1, 2, 7, 9, 12, -16, INT_MAX}) {
                Look odd{.base = base, .allExp = allExp}, ten{.base = 10, .allExp = allExp};
                EXPECT_EQ(Format(v, odd), Format(v, ten)) << Describe(v) << " in base " << base;
            }
        }
    }
}

TEST_F(FormatTest, ExtremeValuesShowTheirDigits) {
    const long double largestSubnormal = std::nextafter(LDBL_MIN, 0.0L);
    const Case cases[] = {
        {LDBL_MAX, Defaults, "1.1897+e4932"},
        {-LDBL_MAX, Defaults, "-1.1897+e4932"},
        {LDBL_MIN, Defaults, "3.3621-e4932"},
        {largestSubnormal, Defaults, "3.3621-e4932"},
        {std::numeric_limits<long double>::denorm_min(), Defaults, "3.6452-e4951"},
        {std::ldexp(27.0L, -16445), Defaults, "9.842-e4950"}, // 10^-4949 rounds to this subnormal
        {-std::numeric_limits<long double>::denorm_min(), Engineering, "-364.52-e4953"},
        {LDBL_MAX, Hex, "1+e1000"},   // F.FFFF...+eFFF rounds to 16^4096
        {LDBL_MAX, Octal, "2+e12525"}, // 1.7777...+e12525 rounds to 2 x 8^5461
        {std::ldexp(1.0L, -16445), Hex, "8-e1010"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);
}

// Far beyond 10^4000 and 10^-4000 a value made as a digit times a power of ten divides by
// that power back to the digit, as it does nearer in: the exponent stays the typed one (or the
// next step up for negative steps) and no rounding carry beeps.
TEST_F(FormatTest, FarDecimalExponentsDivideBackToTheTypedDigits) {
    Type("4560");
    Engine.SendKey(kcTenToX);
    Type("5.3");
    Engine.SendKey(kcMultiply);
    const long double product = X(); // 5.3 x 10^4560 as the keys compute it
    const long double tiny = Typed("1", "-4744");
    const Case cases[] = {
        {product, {.decs = 0, .step = -1}, "1+e4561"},       // 0.53+e4561 rounds to 1+e4561
        {Typed("9.99999", "4015"), {.step = -1}, "1+e4016"}, // 0.999999+e4016 rounds to 1+e4016
        {tiny, Defaults, "1-e4744"},
        {tiny, {.decs = 0, .step = -1}, "1-e4744"},
        {Typed("1", "-4590"), {.step = -1}, "1-e4590"},
        {Typed("1", "4583"), Defaults, "1+e4583"},
    };
    for (const Case &c : cases) {
        Beeper.Beeps.clear();
        EXPECT_EQ(Format(c.value, c.look), c.text) << Describe(c.value) << " with " << Describe(c.look);
        EXPECT_TRUE(Beeper.Beeps.empty()) << Describe(c.value) << " with " << Describe(c.look);
    }
}

// Values and settings whose text is left open: huge steps, any Decs, the ends of the range.
// Whatever the text, it stays in the buffer, fits the line and reads back as the value.
TEST_F(FormatTest, AnyValueAndSettingGiveASoundText) {
    const long double values[] = {
        0.0L,
        -0.0L,
        1.0L,
        -0.5L,
        1.0L / 3.0L,
        1234.5678L,
        1e18L,
        9.3e18L,
        -1e19L,
        5e37L,
        1e300L,
        -1e-300L,
        1e4000L,
        -1e-4000L,
        LDBL_MAX,
        -LDBL_MAX,
        std::nextafter(LDBL_MAX, 0.0L),
        LDBL_MIN,
        std::nextafter(LDBL_MIN, 0.0L),
        std::numeric_limits<long double>::denorm_min(),
        -std::numeric_limits<long double>::denorm_min(),
        Entered(15.99999L, 4095, 16),
        Entered(-15.9999999999L, 4095, 16),
        Entered(1.77777L, 5461, 8),
        std::ldexp(1.0L, 16383),
    };
    const int steps[] = {1, 3, 19, 64, 100, 1000000, INT_MAX, -19, INT_MIN + 1, INT_MIN, 0};
    const int decs[] = {4, 0, 20, INT_MAX, INT_MIN, -1, -12};
    int failures = 0;
    for (long double v : values)
        for (int base : {8, 10, 16})
            for (int step : steps)
                for (int d : decs)
                    for (int flags = 0; flags < 16; ++flags) {
                        Look look{.base = base,
                                  .decs = d,
                                  .step = step,
                                  .fixed = (flags & 1) != 0,
                                  .commas = (flags & 2) != 0,
                                  .trail = (flags & 4) != 0,
                                  .allExp = (flags & 8) != 0};
                        std::string fault = SoundTextFault(v, look);
                        if (!fault.empty() && ++failures <= 5)
                            ADD_FAILURE() << Describe(v) << " with " << Describe(look) << " " << fault;
                    }
    EXPECT_EQ(failures, 0);
}
