// libFuzzer target for the calculator engine: random display settings, then a random
// sequence of keys, values pushed from outside and settings changed on the way. After
// every step the engine must still hold ten stack values and every level must format to
// a short, well-formed text; a fault thrown by the arithmetic is handled as the program's
// exception handler does (empty the entry buffers and go on). A value already checked under
// the same settings is not formatted again.
//
// Input layout (missing bytes read as 0):
//
//   byte 0   Base     index into kBases
//   byte 1   Decs     index into kDecs
//   byte 2   bsZ      index into kSteps
//   byte 3   flags    bit 0 FixedOn, 1 CommasOn, 2 TrailOn, 3 AllExpOn; bits 4-5 SetAngles 0..3
//   then one step per byte:
//     '0'-'9' 'A'-'F'  digit keys          '.'  decimal point        'e'  exponent (E)
//     '~'  +/-        '\n' or '='  Enter    '<'  Backspace            'p'  pi
//     '+' '-' '*' '/'  arithmetic          'l' 'L'  log, 10^x        'n' 'N'  ln, e^x
//     'i'  1/x        'y'  y^x             'r' 'q'  root, x squared   '!'  N!
//     's' 'S'  sin, arcsin    'k' 'K'  cos, arccos    't' 'T'  tan, arctan
//     'x'  exchange   'X'  LAST X          'v'  drop (PopOff)
//     'P' + 10 bytes  PushOver of that 80-bit pattern
//     'V' + 1 byte    PushOver of an edge value from kValues
//     '#' + which + value   change one setting (which % 8: 0 Base, 1 Decs, 2 bsZ by table
//                     index; 3 the flags byte without angles; 4 SetAngles by table index;
//                     5 Base, 6 Decs, 7 bsZ as a raw 4-byte int)
//     '?' + 4 bytes   SendKey of that raw int
//     'R'             ResetInput, as the options dialog does after a change
//     any other byte  SendKey(1000 + byte % 44), or for bytes 0xF0-0xFF a code from kOddKeys
#include "../base/Exception.h"
#include "FloatingPoint.h"
#include "StackEngine.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kBases[16] = {10, 10, 10, 10, 8, 8, 8, 16, 16, 16, 0, 7, 1, -8, 36, INT_MIN};

constexpr int kDecs[32] = {4,  0,   1,   2,       3,        5,       6,       7,       8,           9,          10,
                           11, 12,  13,  14,      20,       -1,      -2,      -9,      -10,         32,         63,
                           64, 100, 999, 1000000, -1000000, 1 << 30, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};

constexpr int kSteps[32] = {1,   1,    3,     3,       2,          4,       0,       -1,          -3,          -2, 5,
                            6,   9,    12,    13,      18,         19,      20,      24,          30,          63, 64,
                            100, 1000, -1000, 1 << 30, -(1 << 30), INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, -7};

constexpr int kAngles[8] = {0, 1, 2, 3, -1, 4, 100, INT_MIN};

constexpr int kOddKeys[16] = {0,    -1,   1,     999,   1044,  1045,    1050,    1099,
                              1100, 2000, 65535, -1000, -1043, INT_MIN, INT_MAX, 1 << 20};

std::vector<long double> kValues;

void BuildValues() {
    const long double inf = std::numeric_limits<long double>::infinity();
    kValues = {
        0.0L,
        -0.0L,
        1.0L,
        -1.0L,
        LDBL_MAX,
        -LDBL_MAX,
        LDBL_MIN,
        std::numeric_limits<long double>::denorm_min(),
        -std::numeric_limits<long double>::denorm_min(),
        1e4000L,
        1e-4000L,
        1e3000L,
        9.99996L,
        -9.99996L,
        99999.99999L,
        999999.99999L,
        1e13L,
        1e13L - 0.5L,
        1e19L,
        9223372036854775807.0L,  // 2^63 - 1 (rounds to 2^63 in a double, not here)
        9223372036854775808.0L,  // 2^63
        18446744073709551616.0L, // 2^64
        0.1L,
        1e-30L,
        1.0L / 3.0L,
        367.6054L,
        1754.0L,
        1755.0L,
        170.5L,
        4095.0L,
        4096.0L,
        1e-5L,
        0.001L,
        std::nextafter(1000.0L, inf),
        std::nextafter(1000.0L, 0.0L),
        std::nextafter(1.0L, 0.0L),
        1099511627776.0L,   // 2^40
        281474976710656.0L, // 16^12
        68719476736.0L,     // 8^12
        std::numeric_limits<long double>::quiet_NaN(),
        inf,
        -inf,
    };
}

// Reads the input front to back; past the end every byte is 0.
class Reader {
public:
    Reader(const uint8_t *data, size_t size) : Data(data), Size(size) {}
    bool AtEnd() const { return Pos >= Size; }
    uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
    int Int32() {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= uint32_t(Byte()) << (8 * i);
        int v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    long double Pattern80() {
        // Any 80-bit pattern, unnormals and pseudo-NaNs included; the six padding bytes stay 0.
        long double v = 0.0L;
        unsigned char bytes[sizeof(long double)] = {};
        for (int i = 0; i < 10; ++i)
            bytes[i] = Byte();
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }

private:
    const uint8_t *Data;
    size_t Size;
    size_t Pos = 0;
};

class CheckingBeeper : public IBeeper {
public:
    void Beep(unsigned type) override {
        if (type != BeepRefused && type != BeepExclamation) {
            std::fprintf(stderr, "unexpected beep type %u\n", type);
            __builtin_trap();
        }
    }
};

// The key codes of the mnemonic bytes; 0 where the byte has no mnemonic.
struct KeyMap {
    int Code[256] = {};
    KeyMap() {
        for (int d = 0; d <= 9; ++d)
            Code['0' + d] = kcZero + d;
        for (int d = 0; d < 6; ++d)
            Code['A' + d] = kcDigitA + d;
        const struct {
            char c;
            int code;
        } named[] = {
            {'.', kcDecimal},   {'e', kcExp},      {'~', kcNeg},    {'\n', kcEnter},   {'=', kcEnter},
            {'<', kcBackspace}, {'p', kcPi},       {'+', kcAdd},    {'-', kcSubtract}, {'*', kcMultiply},
            {'/', kcDivide},    {'l', kcLog},      {'L', kcTenToX}, {'n', kcLn},       {'N', kcEToX},
            {'i', kcInverse},   {'y', kcYToX},     {'r', kcRoot},   {'q', kcSquare},   {'!', kcFactorial},
            {'s', kcSin},       {'S', kcArcSin},   {'k', kcCos},    {'K', kcArcCos},   {'t', kcTan},
            {'T', kcArcTan},    {'x', kcExchange}, {'X', kcLastX},  {'v', kcPopOff},
        };
        for (const auto &n : named)
            Code[static_cast<unsigned char>(n.c)] = n.code;
    }
};

const KeyMap kKeys;

unsigned short gControlWord = 0;

[[noreturn]] void Fail(const TStackEngine &engine, const char *what, long double v, const std::string &text) {
    unsigned char bytes[10];
    std::memcpy(bytes, &v, sizeof bytes);
    std::fprintf(stderr, "engine check failed: %s\n  value bytes (little-endian):", what);
    for (unsigned char b : bytes)
        std::fprintf(stderr, " %02x", b);
    std::fprintf(stderr, "\n  value %.21Lg -> \"%s\" (%zu chars)\n", v, text.c_str(), text.size());
    std::fprintf(stderr, "  Base %d Decs %d bsZ %d Fixed %d Commas %d Trail %d AllExp %d Angles %d\n", engine.Base,
                 engine.Decs, engine.bsZ, engine.FixedOn, engine.CommasOn, engine.TrailOn, engine.AllExpOn,
                 engine.Angles);
    __builtin_trap();
}

bool WellFormed(const std::string &text) {
    if (text.empty() || text.size() > 13)
        return false;
    for (char c : text)
        if (!std::strchr("0123456789ABCDEF,.-+e", c))
            return false;
    return true;
}

void CheckValueText(const TStackEngine &engine, long double v) {
    const std::string text = engine.FormatNumber(v);
    if (std::isnan(v)) {
        if (text != "NAN")
            Fail(engine, "a NaN must show as NAN", v, text);
    } else if (std::isinf(v)) {
        if (text != (v > 0 ? "INF" : "-INF"))
            Fail(engine, "an infinity must show as INF or -INF", v, text);
    } else if (!WellFormed(text)) {
        Fail(engine, "a finite value must show as 1 to 13 display characters", v, text);
    }
}

// The values already checked under the current settings. A key changes one or two stack
// levels and only moves the others, so most levels need no new check; formatting every
// level after every key would take most of the fuzzer's time. Direct-mapped by the value's
// bits, so a check costs one hash and one compare.
class CheckedValues {
public:
    // True when v was checked since the display settings last changed; records it otherwise.
    bool Seen(const TStackEngine &engine, long double v) {
        const TSettings now{engine.Base, engine.Decs, engine.bsZ, engine.FixedOn, engine.CommasOn, engine.TrailOn,
                            engine.AllExpOn};
        if (std::memcmp(&now, &settings_, sizeof now) != 0) {
            settings_ = now;
            std::memset(used_, 0, sizeof used_);
        }
        unsigned char bits[10];
        std::memcpy(bits, &v, sizeof bits);
        uint32_t hash = 2166136261u;
        for (unsigned char b : bits)
            hash = (hash ^ b) * 16777619u;
        const unsigned slot = hash % kSlots;
        if (used_[slot] && std::memcmp(bits_[slot], bits, sizeof bits) == 0)
            return true;
        used_[slot] = true;
        std::memcpy(bits_[slot], bits, sizeof bits);
        return false;
    }

private:
    struct TSettings {
        int Base, Decs, bsZ;
        bool FixedOn, CommasOn, TrailOn, AllExpOn;
    };
    static constexpr unsigned kSlots = 64;
    TSettings settings_{};
    bool used_[kSlots] = {};
    unsigned char bits_[kSlots][10] = {};
};

CheckedValues gChecked;

void CheckEngine(const TStackEngine &engine) {
    const TStack *stack = engine.Stack;
    if (!stack || stack->Size != 10 || stack->Next < 0 || stack->Next >= stack->Size)
        Fail(engine, "the stack must hold ten values", 0.0L, "");
    for (int depth = 0; depth < 10; ++depth)
        if (!gChecked.Seen(engine, stack->Peek(depth)))
            CheckValueText(engine, stack->Peek(depth));
    if (!gChecked.Seen(engine, engine.LastX))
        CheckValueText(engine, engine.LastX);
    if (engine.Entering) {
        const std::string line = engine.InputDisplay();
        if (line.size() >= 32 || line.compare(0, 3, "X: ") != 0)
            Fail(engine, "the entry line must start with \"X: \" and fit 31 characters", engine.Stack->Peek(0), line);
    }
    if (FloatingPointControlWord() != gControlWord)
        Fail(engine, "a key changed the x87 control word", 0.0L, "");
}

void SendKey(TStackEngine &engine, int code) {
    try {
        engine.SendKey(code);
    } catch (const Exception &) {
        engine.ResetInput();
    }
}

void PushOver(TStackEngine &engine, long double v) {
    try {
        engine.PushOver(v);
    } catch (const Exception &) {
        engine.ResetInput();
    }
}

void SetFlags(TStackEngine &engine, uint8_t flags) {
    engine.FixedOn = flags & 1;
    engine.CommasOn = flags & 2;
    engine.TrailOn = flags & 4;
    engine.AllExpOn = flags & 8;
}

void ChangeSetting(TStackEngine &engine, Reader &in) {
    switch (in.Byte() % 8) {
    case 0:
        engine.Base = kBases[in.Byte() % 16];
        break;
    case 1:
        engine.Decs = kDecs[in.Byte() % 32];
        break;
    case 2:
        engine.bsZ = kSteps[in.Byte() % 32];
        break;
    case 3:
        SetFlags(engine, in.Byte());
        break;
    case 4:
        engine.SetAngles(kAngles[in.Byte() % 8]);
        break;
    case 5:
        engine.Base = in.Int32();
        break;
    case 6:
        engine.Decs = in.Int32();
        break;
    case 7:
        engine.bsZ = in.Int32();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    InitFloatingPoint();
    gControlWord = FloatingPointControlWord();
    BuildValues();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Reader in(data, size);
    gChecked = CheckedValues(); // each input on its own: a crash must reproduce from its input alone
    CheckingBeeper beeper;
    TStackEngine engine;
    engine.Beeper = &beeper;

    engine.Base = kBases[in.Byte() % 16];
    engine.Decs = kDecs[in.Byte() % 32];
    engine.bsZ = kSteps[in.Byte() % 32];
    const uint8_t flags = in.Byte();
    SetFlags(engine, flags);
    engine.SetAngles((flags >> 4) & 3);
    CheckEngine(engine);

    while (!in.AtEnd()) {
        const uint8_t op = in.Byte();
        switch (op) {
        case 'P':
            PushOver(engine, in.Pattern80());
            break;
        case 'V':
            PushOver(engine, kValues[in.Byte() % kValues.size()]);
            break;
        case '#':
            ChangeSetting(engine, in);
            break;
        case '?':
            SendKey(engine, in.Int32());
            break;
        case 'R':
            engine.ResetInput();
            break;
        default:
            if (kKeys.Code[op])
                SendKey(engine, kKeys.Code[op]);
            else if (op >= 0xF0)
                SendKey(engine, kOddKeys[op & 15]);
            else
                SendKey(engine, kcFirst + op % (kcLast - kcFirst + 1));
            break;
        }
        CheckEngine(engine);
    }
    return 0;
}
