// libFuzzer target for the clipboard texts: the text that Copy writes for any 80-bit value,
// and the number that Paste reads from any text (up to 64 KB: long digit runs, separators,
// exponents, NULs, bytes above 127, thousands of signs).
//
// Input layout (missing bytes read as 0):
//
//   byte 0        the locale's decimal separator, index into kSeparators
//   byte 1        the locale's digit-group separator, index into kSeparators
//   bytes 2-11    an 80-bit pattern that is copied and pasted back
//   the rest      the clipboard text that is pasted
//
// Checks: Copy writes "NAN", "INF" or a well-formed general-format number of at most 13
// digits; in a locale with usual separators that text pastes back to the same text and to
// within the 13 digits of the value, also with dropped characters between its own; a paste
// never gives a NaN, looks no further than kMaxPasteLength characters or the first NUL,
// ignores every character that is neither a digit, a sign, an exponent letter nor a
// separator, and a minus put in front of a text that starts with a digit negates it.
#include "ClipText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What GetLocaleInfo can hand over: the usual ones first, then characters that a user may
// type into the regional settings.
constexpr char kSeparators[16] = {'.', ',', ' ', '\'', '\xA0', '.', ',', '\xB7',
                                  '-', 'e', 'E', '0', '5', '+', '\x01', '\xFF'};

// Characters that survive the filter (besides the two separators).
bool Kept(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'E' || c == 'e'; }

// Separators of a usual locale: not a character that means something in a number by itself.
bool UsualSeparators(char decimal, char group) {
    return decimal != group && (decimal == '.' || decimal == ',') && !Kept(group) && group != '\0';
}

std::string Printable(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < 300; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return text.size() > 300 ? out + "... (" + std::to_string(text.size()) + " chars)" : out;
}

[[noreturn]] void Fail(const char *what, long double v, const std::string &text, char decimal, char group) {
    unsigned char bytes[10];
    std::memcpy(bytes, &v, sizeof bytes);
    std::fprintf(stderr, "clipboard text check failed: %s\n  value %.21Lg, bytes (little-endian):", what, v);
    for (unsigned char b : bytes)
        std::fprintf(stderr, " %02x", b);
    std::fprintf(stderr, "\n  text \"%s\"\n  decimal '\\x%02x' group '\\x%02x'\n", Printable(text).c_str(),
                 static_cast<unsigned char>(decimal), static_cast<unsigned char>(group));
    __builtin_trap();
}

// The encodings that arithmetic produces: the explicit integer bit is set exactly when the
// exponent is not 0. The others (pseudo-denormals, unnormals) only come from raw bits, and the
// C library's printf reads a pseudo-denormal as another value than the x87 does, so its text
// is only checked for its form.
bool Canonical(long double v) {
    unsigned char bytes[10];
    std::memcpy(bytes, &v, sizeof bytes);
    const bool integerBit = bytes[7] & 0x80;
    const bool zeroExponent = bytes[8] == 0 && (bytes[9] & 0x7F) == 0;
    return integerBit != zeroExponent;
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

std::size_t Digits(const std::string &text, std::size_t &pos) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    return pos - start;
}

// -?D+(.F+)? in fixed notation or -?D(.F+)?E-?X+ in scientific: at most 13 significant
// digits, no trailing zero after the separator, no leading zero in the exponent.
bool WellFormedCopy(const std::string &text) {
    if (text.empty() || text.size() > 24)
        return false;
    std::size_t pos = text[0] == '-' ? 1 : 0;
    const std::size_t whole = Digits(text, pos);
    if (whole == 0 || (whole > 1 && text[pos - whole] == '0'))
        return false;
    std::size_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        fraction = Digits(text, pos);
        if (fraction == 0 || text[pos - 1] == '0')
            return false;
    }
    // Leading zeroes ("0.000" of a value below 1) are not significant.
    std::size_t leadingZeroes = 0;
    for (std::size_t i = text[0] == '-' ? 1 : 0; i < pos && (text[i] == '0' || text[i] == '.'); ++i)
        leadingZeroes += text[i] == '0';
    if (whole + fraction - leadingZeroes > 13)
        return false;
    if (pos == text.size()) // fixed notation: 0.d1d2... x 10^e with -3 <= e <= 13
        return whole <= 13 && leadingZeroes <= 4 && text != "-0";
    if (text[pos++] != 'E' || whole != 1 || text[pos - 2] == '0')
        return false;
    const std::size_t exponentStart = pos;
    if (pos < text.size() && text[pos] == '-')
        ++pos;
    if (Digits(text, pos) == 0 || pos != text.size())
        return false;
    const int exponent = std::atoi(text.c_str() + exponentStart);
    return (exponent >= 13 || exponent <= -5) && text[exponentStart + (text[exponentStart] == '-')] != '0';
}

void CheckCopy(long double v, char decimal, char group) {
    const std::string text = FormatClipboardNumber(v, decimal);
    if (std::isnan(v)) {
        if (text != "NAN")
            Fail("a NaN must copy as NAN", v, text, decimal, group);
        return;
    }
    if (std::isinf(v)) {
        if (text != "INF")
            Fail("an infinity must copy as INF", v, text, decimal, group);
        return;
    }
    // The form is checked with the point; another separator only takes the point's place.
    std::string pointText = FormatClipboardNumber(v, '.');
    if (!WellFormedCopy(pointText))
        Fail("a finite value must copy as a general-format number of at most 13 digits", v, pointText, '.', group);
    std::replace(pointText.begin(), pointText.end(), '.', decimal);
    if (text != pointText)
        Fail("the decimal separator must only take the place of the point", v, text, decimal, group);
    if (!UsualSeparators(decimal, group))
        return;
    const long double back = ParsePastedNumber(text, decimal, group);
    if (FormatClipboardNumber(back, decimal) != text)
        Fail("a copied text must paste back to the same text", v, text, decimal, group);
    if (Canonical(v) && std::fabs(v) >= LDBL_MIN && !(std::fabs(back - v) <= 6e-13L * std::fabs(v)))
        Fail("a copied text must paste back to the value within 13 digits", v, text, decimal, group);
}

// The copied text with dropped characters taken from the input put between its own.
void CheckCopyWithNoise(long double v, const std::string &noise, char decimal, char group) {
    if (!UsualSeparators(decimal, group) || !std::isfinite(v))
        return;
    const std::string text = FormatClipboardNumber(v, decimal);
    std::string noisy;
    std::size_t n = 0;
    for (char c : text) {
        while (n < noise.size() && noisy.size() < kMaxPasteLength - text.size()) {
            const char extra = noise[n++];
            if (extra == '\x1F')
                break; // ends this gap, so the input chooses where the noise goes
            if (!Kept(extra) && extra != decimal && extra != group && extra != '\0')
                noisy += extra;
        }
        noisy += c;
    }
    if (!SameBits(ParsePastedNumber(noisy, decimal, group), ParsePastedNumber(text, decimal, group)))
        Fail("characters that are dropped must not change a pasted number", v, noisy, decimal, group);
}

void CheckPaste(const std::string &text, char decimal, char group) {
    const long double v = ParsePastedNumber(text, decimal, group);
    if (std::isnan(v))
        Fail("a paste never gives a NaN", v, text, decimal, group);

    // Only the start counts: the first kMaxPasteLength characters, up to a NUL.
    std::string start = text.substr(0, kMaxPasteLength);
    start = start.substr(0, start.find('\0'));
    if (!SameBits(ParsePastedNumber(start, decimal, group), v))
        Fail("a paste must look only at the start of the text, up to a NUL", v, text, decimal, group);

    // Characters that are neither kept nor separators are dropped wherever they stand.
    std::string filtered;
    for (char c : start)
        if (Kept(c) || c == decimal || c == group)
            filtered += c;
    if (!SameBits(ParsePastedNumber(filtered, decimal, group), v))
        Fail("a paste must drop every character that is not part of a number", v, text, decimal, group);

    if (!UsualSeparators(decimal, group))
        return;
    // A minus in front of a number that starts with a digit negates it.
    const std::size_t first = filtered.find_first_not_of(group);
    if (first != std::string::npos && filtered[first] >= '0' && filtered[first] <= '9' &&
        text.size() < kMaxPasteLength && text.find('\0') == std::string::npos) {
        const long double negated = ParsePastedNumber("-" + text, decimal, group);
        if (!(negated == -v))
            Fail("a minus in front of a number must negate it", negated, "-" + text, decimal, group);
    }
    // What is pasted copies and pastes back unchanged.
    CheckCopy(v, decimal, group);
}

long double Pattern80(const uint8_t *data, std::size_t size) {
    unsigned char bytes[sizeof(long double)] = {};
    for (std::size_t i = 0; i < 10 && 2 + i < size; ++i)
        bytes[i] = data[2 + i];
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const char decimal = kSeparators[(size > 0 ? data[0] : 0) % 16];
    const char group = kSeparators[(size > 1 ? data[1] : 0) % 16];
    const long double v = Pattern80(data, size);
    const std::string text = size > 12 ? std::string(reinterpret_cast<const char *>(data) + 12, size - 12) : "";

    CheckCopy(v, decimal, group);
    CheckCopyWithNoise(v, text, decimal, group);
    CheckPaste(text, decimal, group);
    return 0;
}
