// Number entry: the buffers, their limits and beeps, the entry line and the value they spell.
#include "EngineFixture.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// base^e by the run-time power function, times m: the way an entry's value is formed.
long double Scaled(long double m, int base, long double e) { return std::pow(Opaque(base), Opaque(e)) * m; }

// This is exact in binary, so plain equality can test it. It also differs from the levels 11 to 20
// that Restart pushes, so a key that copied X into LAST X would show.
constexpr long double LastXBefore = 0.125L;

// Everything a key may change.
struct Snapshot {
    long double levels[10];
    long double lastX;
    // These are copies of the buffers' text, so a later key cannot change a snapshot already
    // taken.
    std::string mantissa, exponent;
    int mantissaLen, exponentLen;
    bool pointOn, expOn, mantissaNeg, exponentNeg, entering, replaceX;
};

// Puts the engine into a known state and compares it before and after a key. The rows of a table
// run on one engine, so a table that types keys calls Restart for each row; otherwise the stack,
// flags and beeps of one row would leak into the next.
class EntryTest : public EngineTest {
protected:

    // Ends any entry and starts the next case from a known stack.
    void Restart(int base) {
        // ResetInput leaves Entering on, so it is cleared here by hand; otherwise the first key
        // would continue the previous case's number. ReplaceX must be off too, or that key would
        // overwrite the 11 in X instead of lifting it.
        Engine.Entering = false;
        Engine.ReplaceX = false;
        Engine.ResetInput();
        Engine.Base = base;
        Engine.LastX = LastXBefore;
        // X is 11 and depth d holds 11 + d, down to 20 at depth 9. All levels differ, so a lost,
        // doubled or swapped level can be told from its value.
        SetStack({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        // Cleared last, so that only beeps from the case's own keys are counted.
        Beeper.Beeps.clear();
    }

    Snapshot Take() const {
        Snapshot s;
        for (int d = 0; d < 10; ++d)
            s.levels[d] = Level(d);
        s.lastX = Engine.LastX;
        s.mantissa = Engine.Mantissa;
        s.exponent = Engine.Exponent;
        s.mantissaLen = Engine.MantissaLen;
        s.exponentLen = Engine.ExponentLen;
        s.pointOn = Engine.PointOn;
        s.expOn = Engine.ExpOn;
        s.mantissaNeg = Engine.MantissaNeg;
        s.exponentNeg = Engine.ExponentNeg;
        s.entering = Engine.Entering;
        s.replaceX = Engine.ReplaceX;
        return s;
    }

    void ExpectUnchanged(const Snapshot &was) const {
        Snapshot is = Take();
        // Same also compares the sign of zero, so a key that turned -0 into 0 would count as a
        // change; plain equality would miss it.
        for (int d = 0; d < 10; ++d)
            EXPECT_TRUE(Same(is.levels[d], was.levels[d]))
                << "depth " << d << ": " << Show(is.levels[d]) << ", was " << Show(was.levels[d]);
        EXPECT_TRUE(Same(is.lastX, was.lastX));
        EXPECT_EQ(is.mantissa, was.mantissa);
        EXPECT_EQ(is.exponent, was.exponent);
        EXPECT_EQ(is.mantissaLen, was.mantissaLen);
        EXPECT_EQ(is.exponentLen, was.exponentLen);
        EXPECT_EQ(is.pointOn, was.pointOn);
        EXPECT_EQ(is.expOn, was.expOn);
        EXPECT_EQ(is.mantissaNeg, was.mantissaNeg);
        EXPECT_EQ(is.exponentNeg, was.exponentNeg);
        EXPECT_EQ(is.entering, was.entering);
        EXPECT_EQ(is.replaceX, was.replaceX);
    }

    // Checks that one new number went in above Restart's stack. After a single lift depth 1 holds
    // 11 and depth 9 holds 19, the 20 having dropped off the end. X is left out because it holds
    // the entry. A lift on every key would leave part of the number at depth 1.
    void ExpectLiftedOnce() {
        for (int d = 1; d < 10; ++d)
            EXPECT_EQ(Level(d), 10.0L + d) << "depth " << d;
    }
};

} // namespace

// What the entry line shows and what X holds after typing, for accepted keys only.
TEST_F(EntryTest, TypedKeysGiveTheEntryLineAndX) {
    struct Case {
        int base;
        const char *keys;
        const char *line;
        long double x;
    };
    // Exponent digits are read in the current base too: in base 8 "1E10" is 8^8 = 16777216, and in
    // base 16 "1.8EA" is 1.5 x 16^10 = 1.5 x 2^40. The sign key acts on the exponent once E is
    // pressed and on the mantissa before that, or again after Backspace has left the exponent,
    // which is how "E\b~" gives -0.
    const Case cases[] = {
        {10, "0", "X: 0", 0},
        {10, "007", "X: 007", 7},
        {10, "1234567890123", "X: 1234567890123", 1234567890123.0L},
        {10, "12.5~", "X: -12.5", -12.5L},
        {10, "12~~", "X: 12", 12},
        {10, ".", "X: .", 0},
        {10, ".5", "X: .5", 0.5L},
        // The fraction is its digits divided by their weight, then added to the whole part.
        {10, "1.039", "X: 1.039", 1.0L + Opaque(39) / 1000},
        {10, "7E", "X: 7+e0", 7},
        {10, "E", "X: 0+e0", 0},
        {10, "1E10", "X: 1+e10", 1e10L},
        {10, "1.5E3~", "X: 1.5-e3", Scaled(1.5L, 10, -3)},
        {10, "1E~2~", "X: 1+e2", 100},
        {10, "25E~1", "X: 25-e1", Scaled(25, 10, -1)},
        // A zero mantissa spells 0 with its own sign, however large the exponent.
        {10, "0E999", "X: 0+e999", 0},
        {10, "E99999999999", "X: 0+e99999999999", 0},
        {10, "E~99999999999", "X: 0-e99999999999", 0},
        {10, "E\b~", "X: -0", -0.0L},
        {10, "E\b~E11111111111", "X: -0+e11111111111", -0.0L},
        {10, "0.000~E999", "X: -0.000+e999", -0.0L},
        {16, "0E~FFF", "X: 0-eFFF", 0},
        {16, "FF", "X: FF", 255},
        {16, "FFFFFFFFFFFFF", "X: FFFFFFFFFFFFF", 4503599627370495.0L},
        {16, "1.8EA", "X: 1.8+eA", 1.5L * 1099511627776.0L},
        {16, "8EFFF", "X: 8+eFFF", std::ldexp(1.0L, 16383)},
        {16, "1E~FFF", "X: 1-eFFF", std::ldexp(1.0L, -16380)},
        {8, "17", "X: 17", 15},
        {8, "0.4", "X: 0.4", 0.5L},
        {8, "1.4E2", "X: 1.4+e2", 96},
        {8, "1E10", "X: 1+e10", 16777216},
        {8, "1E~10", "X: 1-e10", Scaled(1, 8, -8)},
        // Any other base enters decimal numbers.
        {0, "19E2", "X: 19+e2", 1900},
        {7, "98.5", "X: 98.5", 98.5L},
    };
    // The "1.039" row must tell summing the parts apart from the nearest value to 1.039.
    ASSERT_NE(1.0L + Opaque(39) / 1000, 1.039L);
    for (const Case &c : cases) {
        // PrintToString escapes control characters, so a Backspace among the keys stays readable
        // in a failure message.
        SCOPED_TRACE(testing::Message() << "base " << c.base << " keys " << testing::PrintToString(std::string(c.keys)));
        Restart(c.base);
        Type(c.keys);
        EXPECT_EQ(Engine.InputDisplay(), c.line);
        // Same is needed for the -0 rows, since -0 == 0 would let a lost sign pass.
        EXPECT_TRUE(Same(X(), c.x)) << Show(X()) << ", expected " << Show(c.x);
        EXPECT_TRUE(Same(Engine.Input(), c.x));
        EXPECT_TRUE(Engine.Entering);
        EXPECT_FALSE(Engine.ReplaceX);
        EXPECT_EQ(Engine.LastX, LastXBefore) << "entry keys leave LAST X alone";
        // However many keys were typed, only the first one lifts the stack; the later ones rewrite
        // X.
        ExpectLiftedOnce();
        EXPECT_TRUE(Beeper.Beeps.empty());
    }
}

// Each refused key beeps once and leaves the stack, the buffers and the flags as they were.
TEST_F(EntryTest, RefusedKeysBeepAndChangeNothing) {
    struct Case {
        int base;
        const char *keys;
        char refused;
    };
    // The point takes up a mantissa place, so "123456789012." is already full at 13 characters,
    // while signs take none: "1~E~123" is refused its fourth exponent digit just like "1E123". An
    // exponent cannot start with 0, though a 0 may follow another digit, as in "1E10".
    const Case cases[] = {
        {8, "12", '8'},
        {8, "12", '9'},
        {10, "12", 'A'},
        {10, "1E2", 'F'},
        {10, "1234567890123", '4'},
        {10, "1234567890123.", '4'},
        {10, "123456789012.", '3'},
        {10, "1.5", '.'},
        {10, "1E", '.'},
        {10, "1E2", 'E'},
        {10, "1E", '0'},
        {10, "E", '0'},
        {10, "1E123", '4'},
        {10, "1~E~123", '4'},
        {10, "12345678901E", '1'},
        {10, "1234567890E1", '1'},
        {10, "123456789E12", '3'},
        {10, "1.2345678E12", '3'},
        {10, "E11111111111", '1'},
        {16, "E~FFFFFFFFFFF", 'A'},
        {16, "FF.8", '.'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " keys " << testing::PrintToString(std::string(c.keys))
                                        << " then " << c.refused);
        Restart(c.base);
        Type(c.keys);
        // An assertion that ends the test: if an earlier key was refused, the snapshot below would
        // describe the wrong starting state.
        ASSERT_TRUE(Beeper.Beeps.empty()) << "the keys before the refused one are accepted";
        const Snapshot before = Take();
        const std::string line = Engine.InputDisplay();
        Engine.SendKey(CodeOf(c.refused));
        // Comparing the whole list demands exactly one beep and rules out a beep of another type,
        // which Count would not notice.
        EXPECT_EQ(Beeper.Beeps, std::vector<unsigned>{BeepRefused});
        ExpectUnchanged(before);
        EXPECT_EQ(Engine.InputDisplay(), line);
    }
}

// How many exponent digits an entry takes, by the number of mantissa characters typed.
TEST_F(EntryTest, ExponentDigitLimitsByMantissaLength) {
    struct Case {
        const char *mantissa;
        int exponentDigits;
    };
    // Up to 8 characters leave room for 3 exponent digits. From 9 to 11 the mantissa and exponent
    // share 11 places, so 9 leave 2, 10 leave 1 and 11 leave none. From 12 on the limit is 3
    // again. An untyped mantissa counts as 0 characters and leaves all 11.
    const Case cases[] = {
        {"", 11},
        {"1", 3},
        {"12345678", 3},
        {"1.234567", 3},
        {"123456789", 2},
        {"1.2345678", 2},
        {"1234567890", 1},
        {"12345678901", 0},
        {"123456789012", 3},
        {"12345678901.", 3},
        {"1234567890123", 3},
        {"123456789012.", 3},
        {"1234567890123.", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mantissa \"" << c.mantissa << "\"");
        Restart(10);
        Type(c.mantissa);
        Type("E");
        // The typed point counts as a character, while the "0" placeholder of an untyped mantissa
        // does not.
        EXPECT_EQ(Engine.MantissaLen, static_cast<int>(std::strlen(c.mantissa)));
        for (int i = 0; i < c.exponentDigits; ++i)
            Type("1");
        EXPECT_TRUE(Beeper.Beeps.empty()) << "digits within the limit are accepted";
        EXPECT_EQ(Engine.ExponentLen, c.exponentDigits);
        Type("1");
        EXPECT_EQ(Beeper.Count(BeepRefused), 1) << "one digit more is refused";
        EXPECT_EQ(Engine.ExponentLen, c.exponentDigits);

        // An untyped mantissa or exponent shows as its "0" placeholder, so the first row gives "X:
        // 0+e11111111111" and the row with no exponent digits ends in "+e0".
        std::string line = std::string("X: ") + (*c.mantissa ? c.mantissa : "0") + "+e" +
                           (c.exponentDigits ? std::string(c.exponentDigits, '1') : "0");
        EXPECT_EQ(Engine.InputDisplay(), line);
    }
}

TEST_F(EntryTest, ThirteenMantissaCharactersThenOnlyThePoint) {
    Restart(10);
    Type("1234567890123");
    EXPECT_EQ(Engine.MantissaLen, 13);
    EXPECT_TRUE(Beeper.Beeps.empty());
    Type("4");
    EXPECT_EQ(Beeper.Count(BeepRefused), 1);
    Type(".");
    EXPECT_EQ(Beeper.Count(BeepRefused), 1) << "the point may be the 14th character";
    EXPECT_TRUE(Engine.PointOn);
    EXPECT_EQ(Engine.MantissaLen, 14);
    // The point got in past the limit, but it opens no room for a fraction: the next digit is
    // refused as before.
    Type("5");
    EXPECT_EQ(Beeper.Count(BeepRefused), 2);
    EXPECT_EQ(Engine.InputDisplay(), "X: 1234567890123.");
    EXPECT_EQ(X(), 1234567890123.0L);
}

// A 1 is typed first, so the digit under test is the second character. In base 16 the digit F
// gives 16 + 15 = 31 and a length of 2; in base 8 the digit 8 is refused, leaving X at 1 and the
// length at 1.
TEST_F(EntryTest, DigitsAcceptedByBase) {
    for (int base : {8, 10, 16}) {
        for (int digit = 0; digit < 16; ++digit) {
            SCOPED_TRACE(testing::Message() << "base " << base << " digit " << digit);
            Restart(base);
            Type("1");
            Engine.SendKey(digit < 10 ? kcZero + digit : kcDigitA + digit - 10);
            const bool accepted = digit < base;
            EXPECT_EQ(Beeper.Count(BeepRefused), accepted ? 0 : 1);
            EXPECT_EQ(Engine.MantissaLen, accepted ? 2 : 1);
            EXPECT_EQ(X(), accepted ? base + digit : 1.0L);
        }
    }
}

// Backspace while typing: never refused, never touches LAST X.
TEST_F(EntryTest, BackspaceEditsTheBuffers) {
    struct Case {
        const char *keys;
        const char *line;
        long double x;
        int mantissaLen;
        bool pointOn;
        bool expOn;
    };
    // Removing the point turns PointOn off, so "12.\b.5" may take a point again. The sign is no
    // character of the buffer: Backspace after "12~" removes the 2 and leaves -1. In an exponent,
    // Backspace first removes its digits, and once none are left it returns to the mantissa.
    const Case cases[] = {
        {"12.\b", "X: 12", 12, 2, false, false},
        {"12.\b.5", "X: 12.5", 12.5L, 4, true, false},
        {"12~\b", "X: -1", -1, 1, false, false},
        {"7\b", "X: 0", 0, 0, false, false},
        {"7\b\b\b", "X: 0", 0, 0, false, false},
        {".\b", "X: 0", 0, 0, false, false},
        {"1E23\b", "X: 1+e2", 100, 1, false, true},
        {"1E2\b", "X: 1+e0", 1, 1, false, true},
        {"1E2\b\b", "X: 1", 1, 1, false, false},
        {"1E2\b\b2", "X: 12", 12, 2, false, false},
        // Leaving the exponent keeps its sign for when it is entered again.
        {"1E~\b", "X: 1", 1, 1, false, false},
        {"1E~\bE", "X: 1-e0", 1, 1, false, true},
        {"1E~\bE2", "X: 1-e2", Scaled(1, 10, -2), 1, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
        Restart(10);
        Type(c.keys);
        EXPECT_EQ(Engine.InputDisplay(), c.line);
        EXPECT_TRUE(Same(X(), c.x)) << Show(X());
        EXPECT_EQ(Engine.MantissaLen, c.mantissaLen);
        EXPECT_EQ(Engine.PointOn, c.pointOn);
        EXPECT_EQ(Engine.ExpOn, c.expOn);
        // Even an emptied entry is still being typed, so the next digit continues it without
        // another lift.
        EXPECT_TRUE(Engine.Entering);
        EXPECT_EQ(Engine.LastX, LastXBefore);
        ExpectLiftedOnce();
        EXPECT_TRUE(Beeper.Beeps.empty());
    }

    Restart(10);
    Type("7\b");
    EXPECT_STREQ(Engine.Mantissa, "0") << "an emptied mantissa holds its placeholder";
    // This goes on with the same entry, whose mantissa was just emptied, so the 1 takes the place
    // of the placeholder.
    Type("1E2\b");
    EXPECT_STREQ(Engine.Exponent, "0") << "an emptied exponent holds its placeholder";
    EXPECT_EQ(Engine.ExponentLen, 0);
}

TEST_F(EntryTest, EnterPutsTheNumberInXAndYWithLiftOff) {
    struct Case {
        const char *keys;
        long double value;
    };
    const Case cases[] = {{"4", 4}, {"4E2", 400}, {"1.5~", -1.5L}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Restart(10);
        Type(c.keys);
        Type("\n");
        EXPECT_EQ(X(), c.value);
        EXPECT_EQ(Y(), c.value);
        // Typing lifted the stack once and Enter lifted it again, so 11 is now at depth 2 and 18
        // at depth 9; 19 and 20 have dropped off.
        for (int d = 2; d < 10; ++d)
            EXPECT_EQ(Level(d), 9.0L + d) << "depth " << d;
        EXPECT_FALSE(Engine.Entering);
        EXPECT_TRUE(Engine.ReplaceX);
        EXPECT_EQ(Engine.LastX, LastXBefore);

        // ReplaceX makes this digit overwrite the copy in X. A lift would have moved the 11 from
        // depth 2 to depth 3.
        Type("5");
        EXPECT_EQ(X(), 5.0L);
        EXPECT_EQ(Y(), c.value);
        EXPECT_EQ(Level(2), 11.0L) << "the copy in X was replaced, not lifted";
        EXPECT_EQ(Engine.InputDisplay(), "X: 5");
    }
}

TEST_F(EntryTest, ResetInputEmptiesTheBuffersButKeepsTheNumberBeingTyped) {
    Restart(10);
    Type("12.5E~3");
    Engine.ResetInput();
    EXPECT_TRUE(Engine.Entering);
    EXPECT_EQ(Engine.InputDisplay(), "X: 0");
    ExpectEmptyEntryBuffers();
    // ResetInput does not recompute X, so the entry line reads 0 while X still holds 0.0125 until
    // the next key.
    EXPECT_EQ(X(), Scaled(12.5L, 10, -3)) << "X keeps the old value";

    Type("3");
    EXPECT_EQ(X(), 3.0L) << "the next key continues the same number";
    // Y is still the 11 from Restart, so the new digit did not lift the old number.
    EXPECT_EQ(Y(), 11.0L);
}

// Input() reads the buffers as they stand, in the current base.
TEST_F(EntryTest, InputParsesTheBuffers) {
    struct Case {
        int base;
        const char *mantissa;
        bool mantissaNeg;
        const char *exponent;
        bool exponentNeg;
        long double value;
    };
    // The rows are compared bit for bit, so scaled values are expected through Scaled, which
    // rounds the way the entry does; a literal such as 0.25 might differ in its last bit. Empty
    // texts read as 0, so "7" with an empty exponent stays 7 even with the exponent's sign set.
    const Case cases[] = {
        {10, "12.5", false, "0", false, 12.5L},
        {10, "", false, "", false, 0},
        {10, "0", true, "0", false, -0.0L},
        {10, ".", false, "0", false, 0},
        {10, "1.039", false, "0", false, 1.0L + Opaque(39) / 1000},
        {10, "25", false, "2", true, Scaled(25, 10, -2)},
        {10, "7", false, "", true, 7},
        {16, "1.8", false, "A", false, 1.5L * 1099511627776.0L},
        {16, "FF", true, "0", false, -255},
        {8, "17", false, "0", false, 15},
        {8, "0.4", false, "0", false, 0.5L},
        {8, "1", false, "10", false, 16777216},
        {8, "3", true, "10", true, Scaled(-3, 8, -8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " \"" << c.mantissa << "\" e \"" << c.exponent << "\"");
        // No Restart is needed: each row overwrites the base, both texts and both signs. The
        // lengths, PointOn and ExpOn are left alone, so the value has to follow from the texts.
        Engine.Base = c.base;
        std::snprintf(Engine.Mantissa, sizeof Engine.Mantissa, "%s", c.mantissa);
        std::snprintf(Engine.Exponent, sizeof Engine.Exponent, "%s", c.exponent);
        Engine.MantissaNeg = c.mantissaNeg;
        Engine.ExponentNeg = c.exponentNeg;
        EXPECT_TRUE(Same(Engine.Input(), c.value)) << Show(Engine.Input()) << ", expected " << Show(c.value);
    }
}

TEST_F(EntryTest, EStartsANumberAboveTheResultOfAnOperation) {
    Restart(10);
    Type("2");
    Engine.SendKey(kcAdd);
    // 2 + 11 = 13, which leaves 12 in Y. The checks below rely on this layout.
    ASSERT_EQ(X(), 13.0L);
    Type("E5");
    EXPECT_EQ(Engine.InputDisplay(), "X: 0+e5");
    EXPECT_EQ(X(), 0.0L);
    // E without a mantissa starts a new entry at 0 and lifts the result, so the 13 moves to Y and
    // the 12 to depth 2.
    EXPECT_EQ(Y(), 13.0L);
    EXPECT_EQ(Level(2), 12.0L);
}

// A non-zero entry beyond the range faults as an overflow on the key that makes it so; X then
// holds 0 and no other value is lost, also when typing goes on.
TEST_F(EntryTest, AnEntryThatOverflowsFaultsAndLosesNoOtherValue) {
    struct Case {
        const char *keys;
        char last;
    };
    // "10EFFF" is 16 x 16^4095 = 2^16384, just past the largest long double, while "10EFF" is
    // still in range, so the fault belongs to the last F. In the last row the number is tiny until
    // the sign key turns the exponent positive.
    const Case cases[] = {{"10EFF", 'F'}, {"FFFFFFFFFFFFEFF", 'F'}, {"1~0EFF", 'F'}, {"10E~FFF", '~'}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Restart(16);
        Type(c.keys);
        try {
            Engine.SendKey(CodeOf(c.last));
            ADD_FAILURE() << "no fault; X = " << Show(X());
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message, "Floating point overflow");
        }
        // X must be +0 even in the row with a negative mantissa, as Same tells the two zeros
        // apart.
        EXPECT_TRUE(Same(X(), 0.0L)) << Show(X());
        ExpectLiftedOnce();
        EXPECT_TRUE(Beeper.Beeps.empty());

        // The program's error handler empties the buffers; the next key must not lose a value.
        Engine.ResetInput();
        Type("5");
        EXPECT_EQ(X(), 5.0L);
        // After the fault the 5 may either take the place of the 0 in X, leaving 11 in Y, or lift
        // that 0, moving 11 to depth 2. Both are accepted; from wherever 11 sits, the eight levels
        // must read 11 to 18 without a gap.
        const int first = Y() == 11.0L ? 1 : 2;
        for (int d = first; d < first + 8; ++d)
            EXPECT_EQ(Level(d), 10.0L + d - first + 1) << "depth " << d;
    }
}
