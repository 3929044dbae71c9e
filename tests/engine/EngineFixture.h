#pragma once
// A fresh engine with a beeper that records every beep, and helpers to drive it by keys.
#include "StackEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// Keeps the compiler from folding a math call at build time, where it may round differently
// from the run-time library that the engine calls.
inline long double Opaque(long double v) {
    volatile long double t = v;
    return t;
}

// Equal with the sign of zero; any NaN equals any NaN.
inline bool Same(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

inline std::string Show(long double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", v);
    return text;
}

class RecordingBeeper : public IBeeper {
public:
    void Beep(unsigned type) override { Beeps.push_back(type); }
    int Count(unsigned type) const {
        int n = 0;
        for (unsigned b : Beeps)
            n += b == type;
        return n;
    }
    std::vector<unsigned> Beeps;
};

class EngineTest : public testing::Test {
protected:
    EngineTest() { Engine.Beeper = &Beeper; }

    void Keys(std::initializer_list<int> codes) {
        for (int code : codes)
            Engine.SendKey(code);
    }

    // Types a text key by key: digits 0-9, A-D and F, "e" for the digit E, "." for the point,
    // "E" for the exponent key, "~" for +/-, "\n" for Enter, "\b" for Backspace.
    void Type(const char *text) {
        for (const char *c = text; *c; ++c)
            Engine.SendKey(CodeOf(*c));
    }

    static int CodeOf(char c) {
        if (c == 'E')
            return kcExp;
        if (c == 'e')
            return kcDigitA + 4;
        if (c >= '0' && c <= '9')
            return kcZero + (c - '0');
        if (c >= 'A' && c <= 'F')
            return kcDigitA + (c - 'A');
        switch (c) {
        case '.':
            return kcDecimal;
        case '~':
            return kcNeg;
        case '\n':
            return kcEnter;
        case '\b':
            return kcBackspace;
        }
        ADD_FAILURE() << "no key for '" << c << "'";
        return 0;
    }

    long double X() const { return Engine.Stack->Peek(0); }
    long double Y() const { return Engine.Stack->Peek(1); }
    long double Level(int depth) const { return Engine.Stack->Peek(depth); }

    // Sets the stack from X down (missing levels become 0).
    void SetStack(std::initializer_list<long double> fromX) {
        std::vector<long double> v(fromX);
        v.resize(10, 0.0L);
        for (int d = 9; d >= 0; --d)
            Engine.Stack->Push(v[d]);
    }

    // The entry buffers hold nothing typed: the mantissa and exponent are their "0" placeholders and
    // every entry flag is off.
    void ExpectEmptyEntryBuffers() const {
        EXPECT_STREQ(Engine.Mantissa, "0");
        EXPECT_STREQ(Engine.Exponent, "0");
        EXPECT_EQ(Engine.MantissaLen, 0);
        EXPECT_EQ(Engine.ExponentLen, 0);
        EXPECT_FALSE(Engine.PointOn);
        EXPECT_FALSE(Engine.ExpOn);
        EXPECT_FALSE(Engine.MantissaNeg);
        EXPECT_FALSE(Engine.ExponentNeg);
    }

    RecordingBeeper Beeper;
    TStackEngine Engine;
};
