/*
 * Scans blanks, sign and digits in one pass and judges the whole text at the end.
 */
#include "SysUtils.h"

#include "../base/Exception.h"

#include <cstdint>

int StrToInt(const std::string &text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    // A negative number may go one further, so -2147483648 passes and 2147483648 throws.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping here keeps magnitude well inside 64 bits however many digits follow.
        if (magnitude > limit)
            break;
    }
    if (i == firstDigit || i != text.size() || magnitude > limit)
        throw Exception("'" + text + "' is not a valid integer value");
    return static_cast<int>(negative ? -magnitude : magnitude);
}
