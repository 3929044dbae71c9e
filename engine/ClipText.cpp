/*
 * Converts long double values to clipboard text and back. Formatting lets the C library round to a
 * digit string and an exponent, then places the separator by hand; parsing filters the text into a
 * fixed buffer before strtold reads it. The two functions share no state.
 */
#include "ClipText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSignificant = 13;

} // namespace

std::string FormatClipboardNumber(long double v, char decimalSeparator) {
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return "INF";
    // d.dddddddddddde+XX: the 13 significant digits, rounded, and the decimal exponent.
    char scientific[64];
    // Rounding comes before the exponent is read, so a carry is already counted: fourteen nines
    // become 1.000000000000e+14 and print as "1E14".
    std::snprintf(scientific, sizeof scientific, "%.*Le", kSignificant - 1, std::fabs(v));
    std::string digits;
    const char *p = scientific;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent10 = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = v < 0 ? "-" : "";
    if (digits == "0")
        return "0";
    const int e = exponent10 + 1; // the value is 0.d1d2... x 10^e
    if (e >= -3 && e <= kSignificant) {
        // For 0.00012, digits are "12" and e is -3, giving "0.", three zeros, then "12".
        if (e <= 0) {
            text += '0';
            text += decimalSeparator;
            text.append(static_cast<std::size_t>(-e), '0');
            text += digits;
        } else {
            const std::size_t whole = static_cast<std::size_t>(e);
            if (digits.size() <= whole) {
                text += digits;
                text.append(whole - digits.size(), '0');
            } else {
                text += digits.substr(0, whole);
                text += decimalSeparator;
                text += digits.substr(whole);
            }
        }
        return text;
    }
    text += digits[0];
    if (digits.size() > 1) {
        text += decimalSeparator;
        text += digits.substr(1);
    }
    text += 'E';
    text += std::to_string(exponent10);
    return text;
}

long double ParsePastedNumber(const std::string &text, char decimalSeparator, char groupSeparator) {
    char kept[kMaxPasteLength + 1];
    std::size_t n = 0;
    // The limit counts dropped characters too, so kept always has room for the terminator.
    for (std::size_t i = 0; i < text.size() && i < kMaxPasteLength; ++i) {
        char c = text[i];
        if (c == '\0')
            break;
        // Testing the decimal separator first keeps a converted point from being dropped when "."
        // groups digits: "1.234,5" becomes "1234.5".
        if (c == decimalSeparator)
            c = '.';
        else if (c == groupSeparator)
            continue;
        else if (c == 'e')
            c = 'E';
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'E')
            kept[n++] = c;
    }
    kept[n] = '\0';
    char *end = nullptr;
    long double v = std::strtold(kept, &end);
    return end == kept ? 0.0L : v;
}
