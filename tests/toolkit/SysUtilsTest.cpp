// Decimal integers from the text of an edit, and the message for a text that is none.
#include "../../base/Exception.h"
#include "../../toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two tables drive StrToInt: texts that must convert to a given int, and texts that must throw an
// Exception quoting them unchanged.
TEST(StrToInt, DecimalIntegersWithinThe32BitRange) {
    // The lowest int is spelled -2147483647 - 1 because 2147483648 alone does not fit an int.
    struct Case {
        const char *text;
        int value;
    } cases[] = {
        {"0", 0},           {"12", 12},         {"-3", -3},         {"+7", 7},
        {"  42", 42},       {"007", 7},         {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
}

TEST(StrToInt, AnyOtherTextIsReportedWithItself) {
    // Blanks may lead a number but not follow it ("12 "); the last three overflow, the longest
    // even 64 bits.
    for (const char *text : {"", " ", "12a", "a12", "1 2", "12 ", "-", "+", "--1", "1.5", "1e3", "$1F", "0x10",
                             "2147483648", "-2147483649", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        try {
            StrToInt(text);
            // Reached only when nothing was thrown; without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message, "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

} // namespace
