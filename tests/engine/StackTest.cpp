// The ten-level ring: Push loses the deepest value, Pop repeats it, values pass bit for bit.
#include "EngineFixture.h"
#include "Stack.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// Checks the ring of levels behind the stack directly: order after pushes and pops, the mapping of
// depths to slots, another ring size, and values kept bit for bit. Each case builds its own
// TStack, drives it with Push and Pop and reads it back by depth with Peek. The last tests use the
// engine fixture to check the state a new engine starts in and LAST X beside the stack. Bits are
// compared over the ten bytes of an x87 value, hence the demand on the type here.
static_assert(LDBL_MANT_DIG == 64, "the engine needs the x87 80-bit long double");

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();

// The ten levels from X down.
std::vector<long double> Levels(const TStack &s) {
    // Peek leaves the ring as it is, so a snapshot can be taken between two pops without
    // disturbing the case.
    std::vector<long double> v;
    for (int d = 0; d < s.Size; ++d)
        v.push_back(s.Peek(d));
    return v;
}

// The 80 significant bits of an x87 value (the rest of the slot is padding).
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Edits the bytes of an ordinary quiet NaN, so the exponent and the quiet bit stay valid. In the
// little-endian layout byte 9 holds the sign and the upper exponent bits; OR with 0x80 sets only
// the sign.
long double NaNWithPayload() {
    long double v = std::numeric_limits<long double>::quiet_NaN();
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    bytes[0] = 0x5A; // low significand bits: a payload the stack must keep
    bytes[9] |= 0x80; // and the sign
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

} // namespace

TEST(StackTest, FreshStackIsZeroAndPopOnItGivesZero) {
    TStack s(10);
    EXPECT_EQ(s.Size, 10);
    EXPECT_EQ(s.Next, 0);
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(s.Peek(d), 0.0L) << "depth " << d;
        // -0 compares equal to 0, so the sign needs its own check.
        EXPECT_FALSE(std::signbit(s.Peek(d))) << "depth " << d;
    }
    EXPECT_EQ(s.Pop(), 0.0L);
    EXPECT_EQ(Levels(s), std::vector<long double>(10, 0.0L));
}

TEST(StackTest, PushesFillFromTheTopAndTheEleventhLosesTheFirst) {
    TStack s(10);
    s.Push(1);
    s.Push(2);
    s.Push(3);
    EXPECT_EQ(Levels(s), (std::vector<long double>{3, 2, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.PeekX(), 3.0L);

    // Thirteen pushes in all, so 1, 2 and 3 have fallen off and 4 is the deepest.
    for (int v = 4; v <= 13; ++v)
        s.Push(v);
    EXPECT_EQ(Levels(s), (std::vector<long double>{13, 12, 11, 10, 9, 8, 7, 6, 5, 4}));

    TStack t(10);
    for (int v = 1; v <= 11; ++v)
        t.Push(v);
    EXPECT_EQ(t.Peek(9), 2.0L) << "the eleventh push loses the first value";
}

TEST(StackTest, PopRepeatsTheDeepestValue) {
    TStack s(10);
    for (int v = 100; v >= 10; v -= 10)
        s.Push(v);
    ASSERT_EQ(Levels(s), (std::vector<long double>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    EXPECT_EQ(s.Pop(), 10.0L);
    EXPECT_EQ(Levels(s), (std::vector<long double>{20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
    EXPECT_EQ(s.Pop(), 20.0L);
    EXPECT_EQ(Levels(s), (std::vector<long double>{30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));

    std::vector<long double> popped;
    for (int i = 0; i < 8; ++i)
        popped.push_back(s.Pop());
    EXPECT_EQ(popped, (std::vector<long double>{30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(Levels(s), std::vector<long double>(10, 100.0L)) << "ten pops leave ten copies of the deepest";
}

// The slot layout is public (the settings store and the display rely on it): depth d lives in
// slot (Next + Size - 1 - d) mod Size, and the deepest level is the slot the next Push writes.
TEST(StackTest, DepthsMapToRingSlotsWhereverNextStands) {
    // Covers wrapping both ways: with no pushes the three pops take Next back from 0 to 7, and 25
    // pushes carry it past the end twice.
    for (int pushes = 0; pushes < 25; ++pushes) {
        SCOPED_TRACE(testing::Message() << "after " << pushes << " pushes and 3 pops");
        TStack r(10);
        for (int i = 0; i < pushes; ++i)
            r.Push(i + 1);
        for (int i = 0; i < 3; ++i)
            r.Pop();
        ASSERT_GE(r.Next, 0);
        ASSERT_LT(r.Next, 10);
        // With Next at 7, X is in slot 6 and depth 9 in slot 7. Adding 9 before subtracting d
        // keeps the index from going negative.
        for (int d = 0; d < 10; ++d)
            EXPECT_TRUE(SameBits(r.Peek(d), r.Values[(r.Next + 9 - d) % 10])) << "depth " << d;
        EXPECT_TRUE(SameBits(r.PeekX(), r.Peek(0)));

        long double deepest = r.Peek(9);
        EXPECT_TRUE(SameBits(r.Values[r.Next], deepest));
        r.Push(-1);
        EXPECT_EQ(r.Peek(0), -1.0L);
        // After the push Next has moved on, and the slot it now names must again be the deepest
        // level.
        EXPECT_TRUE(SameBits(r.Peek(9), r.Values[r.Next]));
    }
}

// Shows that the rules follow Size: four pushes into three levels leave 4, 3, 2, and two pops
// leave 2 on all three.
TEST(StackTest, RingOfAnotherSizeKeepsTheSameRules) {
    TStack s(3);
    for (int v = 1; v <= 4; ++v)
        s.Push(v);
    EXPECT_EQ(s.Peek(0), 4.0L);
    EXPECT_EQ(s.Peek(1), 3.0L);
    EXPECT_EQ(s.Peek(2), 2.0L);
    EXPECT_EQ(s.Pop(), 4.0L);
    EXPECT_EQ(s.Pop(), 3.0L);
    EXPECT_EQ(s.Peek(0), 2.0L);
    EXPECT_EQ(s.Peek(1), 2.0L);
    EXPECT_EQ(s.Peek(2), 2.0L);
}

TEST(StackTest, SpecialValuesComeBackWithTheSameBits) {
    const long double values[] = {
        NaNWithPayload(), std::numeric_limits<long double>::quiet_NaN(), Inf, -Inf, -0.0L,
        LDBL_MAX, -LDBL_MIN, std::numeric_limits<long double>::denorm_min(),
    };
    for (long double v : values) {
        SCOPED_TRACE(testing::Message() << v);
        TStack s(10);
        s.Push(v);
        EXPECT_TRUE(SameBits(s.Peek(0), v));
        // Nine pushes carry the value from X to the deepest level, and nine pops bring it back to
        // X with copies below, so it passes through storing, repeating and returning.
        for (int i = 0; i < 9; ++i)
            s.Push(1);
        EXPECT_TRUE(SameBits(s.Peek(9), v)) << "at the deepest level";
        for (int i = 0; i < 9; ++i)
            s.Pop();
        EXPECT_TRUE(SameBits(s.Peek(1), v)) << "repeated by Pop";
        EXPECT_TRUE(SameBits(s.Pop(), v)) << "returned by Pop";
    }
}

// The engine around the stack: ten zeros, LAST X 0, radians, empty entry.
TEST_F(EngineTest, NewEngineStartsWithZerosRadiansAndAnEmptyEntry) {
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(Engine.Stack, nullptr);
    EXPECT_EQ(Engine.Stack->Size, 10);
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(Level(d), 0.0L);
    EXPECT_EQ(Engine.LastX, 0.0L);
    EXPECT_EQ(Engine.Angles, 1);
    EXPECT_EQ(Engine.AngleFactor, 1.0L);
    EXPECT_FALSE(Engine.Entering);
    EXPECT_FALSE(Engine.ReplaceX);
    ExpectEmptyEntryBuffers();
}

TEST_F(EngineTest, GXCopiesXIntoLastXAndLeavesTheStack) {
    SetStack({7, 8, 9});
    Engine.gX();
    EXPECT_EQ(Engine.LastX, 7.0L);
    EXPECT_EQ(X(), 7.0L);
    EXPECT_EQ(Y(), 8.0L);
    EXPECT_EQ(Level(2), 9.0L);

    SetStack({-0.0L});
    Engine.gX();
    // Comparing with EXPECT_EQ would accept +0 as well, so the sign bit is read instead.
    EXPECT_TRUE(std::signbit(Engine.LastX));
}
