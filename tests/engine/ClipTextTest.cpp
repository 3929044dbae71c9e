// Numbers through the clipboard: the 13-digit general format of Copy and the filter and
// conversion of Paste, in the usual and in a comma locale.
#include "ClipText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct TCopyCase {
    long double Value;
    char Separator;
    const char *Text;
};

TEST(ClipTextTest, CopyWritesTheGeneralFormatWith13Digits) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const TCopyCase cases[] = {
        {1.0L / 3.0L, '.', "0.3333333333333"},
        {1.5e20L, '.', "1.5E20"},
        {-0.00001L, '.', "-1E-5"},
        {1.5e20L, ',', "1,5E20"},
        {0.0L, '.', "0"},
        {-0.0L, '.', "0"},
        {5.0L, '.', "5"},
        {-1234.5L, '.', "-1234.5"},
        {0.0001L, '.', "0.0001"},              // 0.1 x 10^-3: still fixed
        {0.00012345L, '.', "0.00012345"},
        {1234567890123.0L, '.', "1234567890123"}, // 13 digits before the point: fixed
        {12345678901234.0L, '.', "1.234567890123E13"},
        {9999999999999.5L, '.', "1E13"},          // rounding to 13 digits carries
        {2.0L / 3.0L, '.', "0.6666666666667"},
        {1e-300L, '.', "1E-300"},
        {std::pow(10.0L, 4000.0L), '.', "1E4000"},
        {inf, '.', "INF"},
        {-inf, '.', "INF"},
        {std::numeric_limits<long double>::quiet_NaN(), '.', "NAN"},
    };
    for (const TCopyCase &c : cases)
        EXPECT_EQ(FormatClipboardNumber(c.Value, c.Separator), c.Text) << static_cast<double>(c.Value);
}

struct TPasteCase {
    const char *Text;
    char Decimal, Group;
    long double Value;
};

TEST(ClipTextTest, PasteKeepsTheNumberAtTheStartOfTheText) {
    const TPasteCase cases[] = {
        {"1,234.5", '.', ',', 1234.5L},
        {"$ 42", '.', ',', 42.0L},
        {"1.5e3", '.', ',', 1500.0L}, // a lower-case e is an exponent too
        {"1.5E3", '.', ',', 1500.0L},
        {"12-3", '.', ',', 12.0L},
        {"no digits", '.', ',', 0.0L},
        {"", '.', ',', 0.0L},
        {"-0.25", '.', ',', -0.25L},
        {"+7", '.', ',', 7.0L},
        {"1,5E20", ',', '.', 1.5e20L}, // a comma locale: the comma is the point
        {"1.234,5", ',', '.', 1234.5L},
        {"1E99999", '.', ',', std::numeric_limits<long double>::infinity()},
    };
    for (const TPasteCase &c : cases)
        EXPECT_EQ(ParsePastedNumber(c.Text, c.Decimal, c.Group), c.Value) << c.Text;
}

// Whatever Copy writes pastes back to the same 13-digit value, in either locale.
TEST(ClipTextTest, CopiedTextPastesBackToTheSameValue) {
    const long double values[] = {1.0L / 3.0L, -2.0L / 7.0L, 1.5e20L, -0.00001L, 123456.789L, 6.02214076e23L,
                                  1e-300L, 42.0L};
    for (char decimal : {'.', ','}) {
        const char group = decimal == '.' ? ',' : '.';
        for (long double v : values) {
            std::string text = FormatClipboardNumber(v, decimal);
            long double back = ParsePastedNumber(text, decimal, group);
            EXPECT_EQ(FormatClipboardNumber(back, decimal), text) << text;
            EXPECT_NEAR(static_cast<double>(back / v), 1.0, 1e-12) << text;
        }
    }
}

TEST(ClipTextTest, PasteLooksAtABoundedStartOfALongText) {
    std::string text(100000, '9');
    const long double limit = std::pow(10.0L, static_cast<long double>(kMaxPasteLength));
    long double v = ParsePastedNumber(text);
    EXPECT_GT(v, limit * 0.99L); // only the first kMaxPasteLength nines count
    EXPECT_LT(v, limit * 1.01L);
    std::string late = std::string(kMaxPasteLength, ' ') + "5";
    EXPECT_EQ(ParsePastedNumber(late), 0.0L);
}

} // namespace
