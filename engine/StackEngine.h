#pragma once
// The calculator engine: the value stack, the key codes, number entry and number
// formatting. Portable C++; the display control adds painting by overriding Redraw, and
// the platform beep arrives through IBeeper.
#include "KeyCodes.h"
#include "Stack.h"

#include <string>

// The platform's beep (MessageBeep on Windows).
class IBeeper {
public:
    virtual ~IBeeper() = default;
    virtual void Beep(unsigned type) = 0;
};

constexpr unsigned BeepRefused = 0;      // a refused entry key
constexpr unsigned BeepExclamation = 48; // the formatting carry

// Angle factors, in radians per unit, as double-precision constants held in extended.
constexpr long double DegreesFactor = static_cast<long double>(0.017453292519943295);
constexpr long double GradientsFactor = static_cast<long double>(0.015707963267948967);
constexpr long double PiDouble = static_cast<long double>(3.141592653589793);

class TStackEngine {
public:
    TStackEngine();
    virtual ~TStackEngine();
    TStackEngine(const TStackEngine &) = delete;
    TStackEngine &operator=(const TStackEngine &) = delete;

    // Keys and values.
    void SendKey(int code);
    void PushOver(long double v);
    void SetAngles(int unit);
    void gX();

    // Number entry.
    void HandleInput(int code);
    long double Input() const;
    void ResetInput();
    std::string InputDisplay() const;

    // Number formatting.
    std::string FormatNumber(long double v) const;
    void Display(char *out, long double v, char label) const;

    // Paints the display; the engine calls it after every key. Nothing to paint here.
    virtual void Redraw() {}

    // The base that entry and display use: Base when it is 8, 10 or 16, otherwise 10.
    int EffectiveBase() const;

    IBeeper *Beeper = nullptr;

    long double LastX = 0.0L;
    bool PointOn = false;
    bool ExpOn = false;
    bool ReplaceX = false;
    bool MantissaNeg = false;
    bool ExponentNeg = false;
    int MantissaLen = 0;
    int ExponentLen = 0;
    char Mantissa[16] = {};
    char Exponent[16] = {};
    int Angles = 0;
    long double AngleFactor = 0.0L;
    bool Entering = false;
    TStack *Stack = nullptr;
    int Base = 10;
    int Notation = 3;
    int Decs = 4;
    int bsZ = 1;
    bool FixedOn = true;
    bool CommasOn = true;
    bool TrailOn = false;
    bool AllExpOn = false;

private:
    void Beep(unsigned type) const;
    void PerformOperation(int code);
    void Unary(long double (*op)(long double, long double), long double factor);
    bool ApplyEntryKey(int code);
    bool AppendDigit(int code);
    void DisplayStep(char *out, long double x, int step, int depth) const;
};
