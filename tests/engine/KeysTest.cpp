// Key codes as operations on the stack: results, LAST X, stack lift, dispatch, angles and faults.
#include "EngineFixture.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// Runs single key codes, key sequences, PushOver and SetAngles on an engine and checks the ten
// stack levels, LAST X, the flags ReplaceX and Entering, beeps and repaints. Tables of rows carry
// most cases: a loop loads ten known levels, resets the flags the case depends on, sends the code
// and compares the outcome with the row. Rows of a table share one engine, so state that a row
// leaves behind reaches the next unless the loop resets it. Faults arrive as Exception thrown out
// of SendKey, and the stack is then checked at the point where the operation stopped.
constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

// The angle factors and π as the program defines them: double constants held in extended.
constexpr long double Degrees = static_cast<long double>(0.017453292519943295);
// Radians per gradient: 100 gradients times this factor is about 1.5708, a right angle.
constexpr long double Gradients = static_cast<long double>(0.015707963267948967);
constexpr long double Pi = static_cast<long double>(3.141592653589793);

using Levels = std::vector<long double>; // ten levels, X first

// X and Y above a recognisable lower stack.
Levels Stack(long double x, long double y) { return {x, y, 30, 40, 50, 60, 70, 80, 90, 100}; }
// Stack(x, y) after X and Y were consumed: everything up two levels, 100 repeated.
Levels Dropped2(long double r) { return {r, 30, 40, 50, 60, 70, 80, 90, 100, 100}; }
// Stack(x, y) after X and Y were popped and nothing was pushed.
const Levels BothGone = {30, 40, 50, 60, 70, 80, 90, 100, 100, 100};
// Stack(x, y) after X alone was consumed.
Levels Dropped1(long double y) { return {y, 30, 40, 50, 60, 70, 80, 90, 100, 100}; }
// Stack(x, y) with v pushed above it.
Levels Pushed(long double v, long double x, long double y) { return {v, x, y, 30, 40, 50, 60, 70, 80, 90}; }

// No table row uses 0.125 as its X, so a LAST X that was overwritten by mistake can't look
// untouched.
constexpr long double LastXBefore = 0.125L; // LAST X before every case

// GoogleTest builds a new fixture for each test, so the engine starts fresh per test but is shared
// by the rows inside one. The helpers load, drive and compare that engine.
class KeysTest : public EngineTest {
protected:

    // Pushes from the deepest level up, so v[0] lands in X. Needs ten values; the ten pushes
    // replace whatever an earlier row left on the stack.
    void SetLevels(const Levels &v) {
        for (int d = 9; d >= 0; --d)
            Engine.Stack->Push(v[d]);
    }

    // Compares through Same rather than EXPECT_EQ, because rows expect NaN, which is unequal even
    // to itself. Each depth is reported separately, so one failure shows how far the stack is
    // shifted.
    void ExpectLevels(const Levels &want) {
        for (int d = 0; d < 10; ++d)
            EXPECT_TRUE(Same(Level(d), want[d]))
                << "depth " << d << ": " << Show(Level(d)) << ", expected " << Show(want[d]);
    }

    // Fixture keys plus: + Add, * Multiply, x Exchange, L LAST X, p π, ? a code outside the
    // table, P PushOver(7).
    void Run(const char *steps) {
        // Characters without a case of their own go through CodeOf, which covers the digits, "\n"
        // for Enter, "\b" for Backspace and "~" for change sign. P is the exception among the
        // steps: it calls PushOver directly and sends no key.
        for (const char *c = steps; *c; ++c) {
            switch (*c) {
            case '+': Engine.SendKey(kcAdd); break;
            case '*': Engine.SendKey(kcMultiply); break;
            case 'x': Engine.SendKey(kcExchange); break;
            case 'L': Engine.SendKey(kcLastX); break;
            case 'p': Engine.SendKey(kcPi); break;
            case '?': Engine.SendKey(1044); break;
            case 'P': Engine.PushOver(7); break;
            default: Engine.SendKey(CodeOf(*c)); break;
            }
        }
    }

    // Sends one key and reports a fault as a test failure instead of ending the test.
    void SendQuietly(int code) {
        // ADD_FAILURE doesn't end the test, so after an unexpected fault the caller still compares
        // the stack and the table goes on with its next row.
        try {
            Engine.SendKey(code);
        } catch (const Exception &e) {
            ADD_FAILURE() << "unexpected fault: " << e.Message;
        }
    }
};

// One row: the stack before a key, the stack after it, and what happens to LAST X and the lift
// flag. With takesLastX false, LAST X must still be 0.125 afterwards.
struct KeyCase {
    const char *name;
    int code;
    Levels before;
    Levels after;
    bool takesLastX;     // LAST X receives the X it consumed
    bool liftOff = false; // ReplaceX is set afterwards
};

// For keys that replace X by their result: Y stays 2 and the lower levels stay put, and LAST X
// must receive x.
KeyCase Unary(const char *name, int code, long double x, long double r) {
    return {name, code, Stack(x, 2), Stack(r, 2), true};
}

// Takes y before x, so that a row reads like the formula, while Stack takes x first. The subtract
// row with 10, 4, 6 therefore means Y = 10, X = 4 and 10 - 4 = 6, with 6 above 30 and LAST X 4.
KeyCase Binary(const char *name, int code, long double y, long double x, long double r) {
    return {name, code, Stack(x, y), Dropped2(r), true};
}

// The expected values repeat the engine's own order of operations in extended precision, since the
// comparison is meant to hold to the last bit. Results too large or too small for the type are
// listed here when the key gives INF or 0 without a fault; the faulting ones are in
// FaultsLeaveTheStackWhereTheyHappened.
std::vector<KeyCase> OperationCases() {
    // Y × (1 ÷ X) differs from Y ÷ X in the last bit for 3 and 9.
    const long double threeNinths = Opaque(3) * (1.0L / Opaque(9));
    // N! counts the greatest integer not above X: 3.7 counts as 3 and gives 6, and 0 or less gives
    // the empty product 1. Y^X with an integer exponent changes its behaviour at 4096: 10^5000
    // here ends silently in INF, while 100^4000 in the fault table raises an overflow.
    return {
        Unary("log is ln X / ln 10", kcLog, 20, std::log(Opaque(20)) / std::log(Opaque(10))),
        Unary("log of 0", kcLog, 0, -Inf),
        Unary("log of -1", kcLog, -1, NaN),
        Unary("10^X integer", kcTenToX, 3, 1000),
        Unary("10^X fraction", kcTenToX, 0.5L, std::pow(Opaque(10), Opaque(0.5L))),
        Unary("10^5000 is silently INF", kcTenToX, 5000, Inf),
        Unary("10^-5000 is silently 0", kcTenToX, -5000, 0),
        Unary("10^5000.5 is silently INF", kcTenToX, 5000.5L, Inf),
        Unary("1/X", kcInverse, 4, 0.25L),
        Unary("1/X of 3", kcInverse, 3, 1.0L / Opaque(3)),
        Unary("1/X of INF", kcInverse, Inf, 0),
        Binary("Y^X integer", kcYToX, 2, 10, 1024),
        Binary("Y^X odd power of a negative", kcYToX, -2, 3, -8),
        Binary("Y^X negative integer", kcYToX, 2, -2, 0.25L),
        Binary("Y^X zeroth power", kcYToX, 7, 0, 1),
        Binary("Y^X fraction", kcYToX, 4, 0.5L, 2),
        Binary("Y^X negative base, fraction", kcYToX, -8, 1.0L / 3, NaN),
        Binary("Y^X integer exponent from 4096 is silent", kcYToX, 10, 5000, Inf),
        Binary("Y^X fraction exponent is silent", kcYToX, 10, 5000.5L, Inf),
        Unary("root", kcRoot, 16, 4),
        Unary("root of 2", kcRoot, 2, std::sqrt(Opaque(2))),
        Unary("root of -1", kcRoot, -1, NaN),
        Unary("X squared", kcSquare, -3, 9),
        Unary("X squared of 1.5", kcSquare, 1.5L, 2.25L),
        Unary("X squared of NaN", kcSquare, NaN, NaN),
        Unary("sin", kcSin, 0.5L, std::sin(Opaque(0.5L))),
        Unary("arcsin", kcArcSin, 0.5L, std::asin(Opaque(0.5L))),
        Unary("arcsin outside -1..1", kcArcSin, 2, NaN),
        Unary("cos", kcCos, 0, 1),
        Unary("arccos", kcArcCos, -1, std::acos(Opaque(-1))),
        Unary("tan", kcTan, 1, std::tan(Opaque(1))),
        Unary("arctan", kcArcTan, 1, std::atan(Opaque(1))),
        Unary("ln of 1", kcLn, 1, 0),
        Unary("ln of 10", kcLn, 10, std::log(Opaque(10))),
        Unary("ln of 0", kcLn, 0, -Inf),
        Unary("ln of -1", kcLn, -1, NaN),
        Unary("e^X of 0", kcEToX, 0, 1),
        Unary("e^X of 1", kcEToX, 1, std::exp(Opaque(1))),
        Unary("e^X too large is silently INF", kcEToX, 20000, Inf),
        Unary("e^X very negative is silently 0", kcEToX, -20000, 0),
        {"change sign", kcNeg, Stack(5, 2), Stack(-5, 2), false},
        {"change sign of 0", kcNeg, Stack(0, 2), Stack(-0.0L, 2), false},
        {"change sign of -INF", kcNeg, Stack(-Inf, 2), Stack(Inf, 2), false},
        {"pi", kcPi, Stack(5, 2), Pushed(Pi, 5, 2), false},
        Unary("N! of 5", kcFactorial, 5, 120),
        Unary("N! of 1.9", kcFactorial, 1.9L, 1),
        Unary("N! of 3.7", kcFactorial, 3.7L, 6),
        Unary("N! of 0", kcFactorial, 0, 1),
        Unary("N! of -4", kcFactorial, -4, 1),
        Unary("N! of -INF", kcFactorial, -Inf, 1),
        Unary("N! of 20", kcFactorial, 20, 2432902008176640000.0L),
        Unary("N! of NaN", kcFactorial, NaN, NaN),
        {"exchange", kcExchange, Stack(5, 2), Stack(2, 5), false},
        {"LAST X", kcLastX, Stack(5, 2), Pushed(LastXBefore, 5, 2), false},
        {"pop off", kcPopOff, Stack(5, 2), Dropped1(2), true},
        Binary("add", kcAdd, 2, 3, 5),
        Binary("add NaN", kcAdd, NaN, 1, NaN),
        Binary("add INF", kcAdd, Inf, 1, Inf),
        Binary("add -0 and -0", kcAdd, -0.0L, -0.0L, -0.0L),
        Binary("subtract is Y - X", kcSubtract, 10, 4, 6),
        Binary("subtract 0 from -0", kcSubtract, -0.0L, 0, -0.0L),
        Binary("multiply", kcMultiply, 6, 7, 42),
        Binary("multiply -2 by 0", kcMultiply, -2, 0, -0.0L),
        Binary("multiply NaN by 0", kcMultiply, NaN, 0, NaN),
        Binary("divide", kcDivide, 10, 4, 2.5L),
        Binary("divide is Y times 1/X", kcDivide, 3, 9, threeNinths),
        Binary("divide by -INF", kcDivide, 1, -Inf, -0.0L),
        {"enter", kcEnter, Stack(5, 2), Pushed(5, 5, 2), false, true},
        {"clear X", kcBackspace, Stack(5, 2), Stack(0, 2), true, true},
    };
}

} // namespace

TEST_F(KeysTest, EveryOperationGivesItsStackAndLastX) {
    // The "Y times 1/X" row must tell the two ways of dividing apart.
    ASSERT_NE(Opaque(3) * (1.0L / Opaque(9)), Opaque(3) / Opaque(9));
    for (const KeyCase &c : OperationCases()) {
        SCOPED_TRACE(c.name);
        SetLevels(c.before);
        // LAST X and both flags are set again for each row, because the row before may have
        // changed them; Enter and clear X, for instance, leave ReplaceX set.
        Engine.LastX = LastXBefore;
        Engine.Entering = false;
        Engine.ReplaceX = false;

        SendQuietly(c.code);

        ExpectLevels(c.after);
        // before[0] is the X the key consumed, so the divide row 10 ÷ 4 must leave 4 in LAST X,
        // not 2.5.
        EXPECT_TRUE(Same(Engine.LastX, c.takesLastX ? c.before[0] : LastXBefore)) << Show(Engine.LastX);
        EXPECT_EQ(Engine.ReplaceX, c.liftOff);
        EXPECT_FALSE(Engine.Entering);
        // The list of beeps isn't cleared between rows, so one beep also fails the rows that
        // follow; the first failing trace names the culprit.
        EXPECT_TRUE(Beeper.Beeps.empty());
    }
}

// Checks both sides of the last finite factorial together with the fault table. 1754! exceeds
// 1E4930, so multiplying by 1755 gives more than 1.7E4933, beyond the extended maximum of about
// 1.19E4932.
TEST_F(KeysTest, FactorialRunsUpToTheLastFactorBeforeOverflow) {
    SetLevels(Stack(1754, 2));
    SendQuietly(kcFactorial);
    const long double n1754 = X();
    EXPECT_TRUE(std::isfinite(n1754));
    EXPECT_GT(n1754, 1e4930L);

    SetLevels(Stack(1754.99L, 2));
    SendQuietly(kcFactorial);
    EXPECT_EQ(X(), n1754) << "the greatest integer not above X counts";

    SetLevels(Stack(1753, 2));
    SendQuietly(kcFactorial);
    // Exact equality suits a product built upwards with 1754 as its last factor. Multiplying in
    // another order could round differently and miss by the last bits.
    EXPECT_EQ(X() * 1754, n1754);
}

// Every operation except Enter and clear X turns stack lift back on, so that a number typed
// next goes above its result.
TEST_F(KeysTest, OperationsTurnStackLiftOn) {
    // Walks the codes as one consecutive range, so it depends on their numbering: a code added
    // between kcLog and kcDivide is tested here without further work. π with lift off has its own
    // row, "5\np", in StackLiftAndDispatch.
    for (int code = kcLog; code <= kcDivide; ++code) {
        if (code == kcPi || code == kcExp)
            continue;
        SCOPED_TRACE(testing::Message() << "code " << code);
        // X = 5 and Y = 2 raise no fault for the codes in the range, though some results are NaN,
        // such as arcsin 5.
        SetLevels(Stack(5, 2));
        Engine.Entering = false;
        // Lift starts off, so the check after the key can pass only if the operation itself turned
        // it on.
        Engine.ReplaceX = true;
        SendQuietly(code);
        EXPECT_FALSE(Engine.ReplaceX);
        // Taken before typing, as the 7 must push both down one level. For subtract, 2 - 5 leaves
        // -3 above 30, and typing 7 must give 7, -3, 30.
        const long double result = X(), below = Y();
        Type("7");
        EXPECT_EQ(X(), 7.0L);
        EXPECT_TRUE(Same(Y(), result));
        EXPECT_TRUE(Same(Level(2), below));
        Engine.Entering = false;
    }
}

// Key sequences through the lift, LAST X and the codes that are entry keys only while typing.
TEST_F(KeysTest, StackLiftAndDispatch) {
    // Steps are written in the alphabet of Run. The last three members are LAST X and the two
    // flags as they stand after the final step, before the extra entry of 9.
    struct Case {
        const char *steps;
        Levels after;
        long double lastX;
        bool replaceX;
        bool entering;
    };
    constexpr long double L0 = LastXBefore;
    // How "2\n3+" runs from 11 to 20: typing 2 lifts the stack to 2, 11, 12; Enter copies it to 2,
    // 2, 11 with lift off; 3 replaces the copy; Add gives 5, 11, 12. The two lifts lost 19 and 20,
    // and the drop repeats 18 at the bottom. In "2+3" no Enter comes before the 3, so it goes
    // above the sum 13.
    const Case cases[] = {
        {"2\n3+", {5, 11, 12, 13, 14, 15, 16, 17, 18, 18}, 3, false, false},
        {"5\n7", {7, 5, 11, 12, 13, 14, 15, 16, 17, 18}, L0, false, true},
        {"5\n\n", {5, 5, 5, 11, 12, 13, 14, 15, 16, 17}, L0, true, false},
        {"5\n\n7", {7, 5, 5, 11, 12, 13, 14, 15, 16, 17}, L0, false, true},
        {"2+3", {3, 13, 12, 13, 14, 15, 16, 17, 18, 19}, 2, false, true},
        {"3\n4*L", {4, 12, 11, 12, 13, 14, 15, 16, 17, 18}, 4, false, false},
        {"3\n4*~L", {4, -12, 11, 12, 13, 14, 15, 16, 17, 18}, 4, false, false},
        {"3\n4*xL", {4, 11, 12, 12, 13, 14, 15, 16, 17, 18}, 4, false, false},
        // Backspace when not typing clears X with lift off: the 0 is replaced.
        {"\b", {0, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 11, true, false},
        {"\b2", {2, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 11, false, true},
        // +/-, Enter and Backspace while typing belong to the number.
        {"12~", {-12, 11, 12, 13, 14, 15, 16, 17, 18, 19}, L0, false, true},
        {"12\b", {1, 11, 12, 13, 14, 15, 16, 17, 18, 19}, L0, false, true},
        {"12\n~", {-12, 12, 11, 12, 13, 14, 15, 16, 17, 18}, L0, false, false},
        {"~", {-11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, L0, false, false},
        // PushOver: while typing the number stays under the value; after Enter it is replaced.
        {"12P", {7, 12, 11, 12, 13, 14, 15, 16, 17, 18}, L0, false, false},
        {"5\nP", {7, 5, 11, 12, 13, 14, 15, 16, 17, 18}, L0, false, false},
        {"P", {7, 11, 12, 13, 14, 15, 16, 17, 18, 19}, L0, false, false},
        {"12p", {Pi, 12, 11, 12, 13, 14, 15, 16, 17, 18}, L0, false, false},
        {"5\np", {Pi, 5, 11, 12, 13, 14, 15, 16, 17, 18}, L0, false, false},
        // A code outside the table only ends the number (and turns lift on).
        {"12?", {12, 11, 12, 13, 14, 15, 16, 17, 18, 19}, L0, false, false},
        {"12?3", {3, 12, 11, 12, 13, 14, 15, 16, 17, 18}, L0, false, true},
        {"5\n?7", {7, 5, 5, 11, 12, 13, 14, 15, 16, 17}, L0, false, true},
    };
    for (const Case &c : cases) {
        // PrintToString shows "\n" and "\b" as escapes, which keeps the trace readable.
        SCOPED_TRACE(testing::PrintToString(std::string(c.steps)));
        SetLevels({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        Engine.LastX = LastXBefore;
        Engine.Entering = false;
        Engine.ReplaceX = false;
        Run(c.steps);
        ExpectLevels(c.after);
        EXPECT_EQ(Engine.LastX, c.lastX);
        EXPECT_EQ(Engine.ReplaceX, c.replaceX);
        EXPECT_EQ(Engine.Entering, c.entering);
        if (!c.entering) {
            // Whatever ended the number, the next entry starts from empty buffers.
            Type("9");
            EXPECT_EQ(X(), 9.0L);
            // Checks the text as well as the value: digits left over from "12?" would make the
            // line read "X: 129".
            EXPECT_EQ(Engine.InputDisplay(), "X: 9");
            Engine.Entering = false;
        }
    }
}

TEST_F(KeysTest, CodesOutsideTheTableEndEntryAndChangeNothingElse) {
    // The extreme values also exercise the range check itself, where arithmetic on the code could
    // overflow before it is compared.
    for (int code : {INT_MIN, -1, 0, 999, 1044, 1100, INT_MAX}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        SetLevels({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        Engine.LastX = LastXBefore;
        Engine.Entering = false;
        // Leaves the entry open, with mantissa and exponent both in use, so the code that follows
        // has a number to end. It stands for 45 and has lifted 11 to Y, which pushes 20 off the
        // bottom.
        Type("4.5E1");
        Engine.SendKey(code);
        EXPECT_FALSE(Engine.Entering);
        EXPECT_FALSE(Engine.ReplaceX);
        ExpectLevels({45, 11, 12, 13, 14, 15, 16, 17, 18, 19});
        EXPECT_EQ(Engine.LastX, LastXBefore);
        EXPECT_TRUE(Beeper.Beeps.empty());
    }
}

// PushOver must finish an open number first and only then push: 0.015 ends in Y under the new
// value, and the entry buffers are empty.
TEST_F(KeysTest, PushOverResetsTheEntryAndLeavesLastX) {
    SetLevels({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    Engine.LastX = LastXBefore;
    Type("1.5E~2");
    Engine.PushOver(-Inf);
    // Written as a power of ten times the mantissa to match the rounding of the entry; the literal
    // 0.015L could differ in the last bit.
    ExpectLevels({-Inf, std::pow(Opaque(10), Opaque(-2)) * 1.5L, 11, 12, 13, 14, 15, 16, 17, 18});
    EXPECT_FALSE(Engine.Entering);
    EXPECT_FALSE(Engine.ReplaceX);
    EXPECT_EQ(Engine.LastX, LastXBefore);
    ExpectEmptyEntryBuffers();
}

TEST_F(KeysTest, SetAnglesStoresTheDoubleFactorsAndKeepsTheLastForOtherUnits) {
    struct Step {
        int unit;
        long double factor;
    };
    // The order matters, as an unknown unit keeps the factor set before it. Unit 3 after radians
    // can't tell keeping from resetting to 1, but -1 after degrees and 99 after gradients can.
    const Step steps[] = {
        {0, Degrees}, {2, Gradients}, {1, 1.0L}, {3, 1.0L}, {0, Degrees}, {-1, Degrees}, {2, Gradients}, {99, Gradients},
    };
    SetLevels({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "SetAngles(" << s.unit << ")");
        Engine.SetAngles(s.unit);
        // The unit number is stored even when it is unknown, so Angles and AngleFactor need not
        // describe the same unit.
        EXPECT_EQ(Engine.Angles, s.unit);
        EXPECT_EQ(Engine.AngleFactor, s.factor);
    }
    // Changing the unit converts nothing that is already on the stack.
    ExpectLevels({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    // The factors are the double constants, not π/180 and π/200 in full extended precision.
    EXPECT_NE(Degrees, std::acos(Opaque(-1)) / 180);
    EXPECT_NE(Pi, std::acos(Opaque(-1)));
}

// The forward functions multiply X by the factor before the call, and the inverse ones divide the
// result by it. The expected values use the same order to match in the last bit.
TEST_F(KeysTest, TrigonometryUsesTheAngleUnit) {
    struct Case {
        const char *name;
        int unit;
        int code;
        long double x;
        long double expected;
    };
    // The sine of 90 degrees is exactly 1 although the factor is rounded: an angle error of about
    // 1E-16 changes a sine near its peak by only half its square, far below extended precision.
    const Case cases[] = {
        {"sin 90 deg", 0, kcSin, 90, 1},
        {"sin 180 deg", 0, kcSin, 180, std::sin(Opaque(180) * Degrees)},
        {"cos 60 deg", 0, kcCos, 60, std::cos(Opaque(60) * Degrees)},
        {"tan 45 deg", 0, kcTan, 45, std::tan(Opaque(45) * Degrees)},
        {"arcsin 1 in deg", 0, kcArcSin, 1, std::asin(Opaque(1)) / Degrees},
        {"arccos 0 in deg", 0, kcArcCos, 0, std::acos(Opaque(0)) / Degrees},
        {"sin 100 grad", 2, kcSin, 100, std::sin(Opaque(100) * Gradients)},
        {"arctan 1 in grad", 2, kcArcTan, 1, std::atan(Opaque(1)) / Gradients},
        {"sin 3 rad", 1, kcSin, 3, std::sin(Opaque(3))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Engine.SetAngles(c.unit);
        SetLevels(Stack(c.x, 2));
        SendQuietly(c.code);
        EXPECT_TRUE(Same(X(), c.expected)) << Show(X()) << ", expected " << Show(c.expected);
    }

    // π/180 is held as a double, so sin 180 degrees is tiny but not zero; arcsin 1 is near 90.
    Engine.SetAngles(0);
    SetLevels(Stack(180, 2));
    SendQuietly(kcSin);
    EXPECT_NE(X(), 0.0L);
    // The factor has a relative error of at most about 1.1E-16, so 180 degrees misses π by less
    // than 4E-16, and the sine there is about as large as that miss.
    EXPECT_LT(std::fabs(X()), 1e-15L);
    SetLevels(Stack(1, 2));
    SendQuietly(kcArcSin);
    // EXPECT_NEAR works on doubles, hence the cast. The rounded factor shifts 90 by about 1E-14 at
    // most, well inside the tolerance.
    EXPECT_NEAR(static_cast<double>(X()), 90.0, 1e-12);
}

// A fault abandons the operation: what it popped stays popped, nothing is pushed, and LAST X
// holds the X it consumed.
TEST_F(KeysTest, FaultsLeaveTheStackWhereTheyHappened) {
    // The stack after a fault shows how far the operation got: Dropped1 means that only X had been
    // popped, BothGone that Y was gone too.
    struct Case {
        const char *name;
        int code;
        Levels before;
        const char *message;
        Levels after;
    };
    const char *const divZero = "Floating point division by zero";
    const char *const overflow = "Floating point overflow";
    const char *const invalid = "Invalid floating point operation";
    // The smallest positive value, about 3.6E-4951. Its reciprocal is near 2.7E4950, above the
    // largest finite value, so 1/X overflows without a zero divisor.
    const long double tiny = std::numeric_limits<long double>::denorm_min();
    // Divide takes 1/X before it pops Y, which gives it two places to fail. With X = 0 the
    // reciprocal faults and Y = 1 stays on the stack. With X = 1E-4000 and Y = 1E4000 the
    // reciprocal is a valid 1E4000, and the product 1E8000 overflows after both are gone. INF by
    // INF becomes INF times 0, which is invalid rather than a division by zero.
    const Case cases[] = {
        {"1/X of 0", kcInverse, Stack(0, 2), divZero, Dropped1(2)},
        {"1/X of -0", kcInverse, Stack(-0.0L, 2), divZero, Dropped1(2)},
        {"1/X overflows", kcInverse, Stack(tiny, 2), overflow, Dropped1(2)},
        {"divide by 0", kcDivide, Stack(0, 1), divZero, Dropped1(1)},
        {"divide: 1/X overflows", kcDivide, Stack(tiny, 1), overflow, Dropped1(1)},
        {"divide: Y x 1/X overflows", kcDivide, Stack(1e-4000L, 1e4000L), overflow, BothGone},
        {"divide INF by INF", kcDivide, Stack(Inf, Inf), invalid, BothGone},
        {"add INF and -INF", kcAdd, Stack(-Inf, Inf), invalid, BothGone},
        {"add overflows", kcAdd, Stack(LDBL_MAX, LDBL_MAX), overflow, BothGone},
        {"subtract INF from INF", kcSubtract, Stack(Inf, Inf), invalid, BothGone},
        {"subtract overflows", kcSubtract, Stack(LDBL_MAX, -LDBL_MAX), overflow, BothGone},
        {"multiply overflows", kcMultiply, Stack(1e3000L, 1e3000L), overflow, BothGone},
        {"multiply 0 by INF", kcMultiply, Stack(Inf, 0), invalid, BothGone},
        {"X squared of 1E3000", kcSquare, Stack(1e3000L, 2), overflow, Dropped1(2)},
        {"Y^X integer exponent below 4096", kcYToX, Stack(4000, 100), overflow, BothGone},
        {"Y^X negative base", kcYToX, Stack(3, -1e2000L), overflow, BothGone},
        {"N! of 1755", kcFactorial, Stack(1755, 2), overflow, Dropped1(2)},
        {"N! of 1755.5", kcFactorial, Stack(1755.5L, 2), overflow, Dropped1(2)},
        {"N! of 1E4000", kcFactorial, Stack(1e4000L, 2), overflow, Dropped1(2)},
        {"N! of INF", kcFactorial, Stack(Inf, 2), overflow, Dropped1(2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetLevels(c.before);
        Engine.LastX = LastXBefore;
        Engine.Entering = false;
        Engine.ReplaceX = false;
        try {
            Engine.SendKey(c.code);
            // Reached only if SendKey returned normally; without it a missing fault would show up
            // merely as a wrong stack.
            ADD_FAILURE() << "no fault; X = " << Show(X());
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message, c.message);
        }
        ExpectLevels(c.after);
        // LAST X must be stored before the arithmetic, or a fault would leave 0.125 here.
        EXPECT_TRUE(Same(Engine.LastX, c.before[0])) << Show(Engine.LastX);
        EXPECT_FALSE(Engine.ReplaceX);
    }
}

TEST_F(KeysTest, DivideByZeroTypedByKeys) {
    SetLevels({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    // Enter copies the 1 and turns lift off, so 0 replaces the copy: the stack is 0, 1, 11 with
    // the 0 still being typed when Divide arrives.
    Type("1\n0");
    try {
        Engine.SendKey(kcDivide);
        ADD_FAILURE() << "no fault";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message, "Floating point division by zero");
    }
    EXPECT_EQ(X(), 1.0L);
    EXPECT_EQ(Y(), 11.0L);
    EXPECT_EQ(Engine.LastX, 0.0L);
    // The open number was ended before the division ran, so the fault doesn't leave the engine in
    // entry mode.
    EXPECT_FALSE(Engine.Entering);
}

namespace {

// Counts repaints in place of drawing, so the calls can be checked without a window.
class CountingEngine : public TStackEngine {
public:
    void Redraw() override { ++Redraws; }
    int Redraws = 0;
};

} // namespace

// The display repaints once per key, also for refused and unknown keys, but not after a fault.
TEST(KeysRedrawTest, EveryKeyRedrawsOnceExceptAFault) {
    // Declared before the engine that points to it, so it is destroyed after the engine.
    RecordingBeeper beeper;
    CountingEngine engine;
    engine.Beeper = &beeper;
    struct Step {
        const char *name;
        int code;
        int redraws;
    };
    // The steps build on each other in one engine: 1, the refused digit, Enter and Add leave 2 in
    // X, and clear X then makes it 0, which is what makes the last step fault. Reordering them
    // changes what is tested.
    const Step steps[] = {
        {"digit", kcZero + 1, 1}, {"refused digit", kcDigitA, 1}, {"Enter", kcEnter, 1},
        {"Add", kcAdd, 1},        {"unknown code", 1044, 1},      {"clear X", kcBackspace, 1},
        {"1/X of 0", kcInverse, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        engine.Redraws = 0;
        // The fault of the last step is expected and swallowed, since only the number of repaints
        // counts here.
        try {
            engine.SendKey(s.code);
        } catch (const Exception &) {
        }
        EXPECT_EQ(engine.Redraws, s.redraws);
    }
    // One beep over the whole run, from the refused digit; the unknown code and the fault are
    // silent.
    EXPECT_EQ(beeper.Count(BeepRefused), 1);

    engine.Redraws = 0;
    engine.SetAngles(0);
    EXPECT_EQ(engine.Redraws, 0);
    engine.PushOver(3);
    // PushOver repaints by itself, as no key dispatch surrounds it, while SetAngles above leaves
    // the display alone.
    EXPECT_EQ(engine.Redraws, 1);
}
