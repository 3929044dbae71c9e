#pragma once
// The texts that numbers travel in through the clipboard. Portable.
#include <string>

// X as decimal text in the general format with 13 significant digits: fixed notation when
// the value written as 0.d1d2... x 10^e has -3 <= e <= 13, scientific ("1.5E20", "-1E-5")
// otherwise; trailing zeroes dropped; "INF" and "NAN" without sign.
std::string FormatClipboardNumber(long double v, char decimalSeparator = '.');

// The number at the start of a clipboard text: only digits, "-", the decimal point and the
// exponent letter count (the user's decimal separator is the point, a lower-case "e" the
// exponent letter, the digit-group separator and everything else are dropped); then the
// usual string-to-number rule; 0 when no number starts the text. At most
// kMaxPasteLength characters are examined.
constexpr std::size_t kMaxPasteLength = 255;
long double ParsePastedNumber(const std::string &text, char decimalSeparator = '.', char groupSeparator = ',');
