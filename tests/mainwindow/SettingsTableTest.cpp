// Every stored setting, bad in each of four ways while all the others are good: missing, stored with
// the wrong registry type, stored with the wrong size, or holding an odd value. Each time the
// calculator starts with at most one message, computes a sum typed on the keyboard, and its exit
// writes every one of the fifty-one values back with its own type and a sound value: the stored one
// when it was usable, else the value the calculator uses without it.
#include "../../mainwindow/CVMain.h"
#include "../../toolkit/Graphics.h"
#include "../BoxCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- Raw registry values ----

// A value as the registry holds it: its type and its bytes, or no value at all.
struct TRaw {
    bool Present = true;
    DWORD Type = REG_NONE;
    std::string Data;
};

// The low `size` bytes of v, least significant first.
std::string Le(std::uint64_t v, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}
std::uint64_t Bits(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
double FromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TRaw Missing() {
    return TRaw{false, REG_NONE, {}};
}
TRaw Typed(DWORD type, std::string data) {
    return TRaw{true, type, std::move(data)};
}
TRaw Dword(std::int64_t v) {
    return Typed(REG_DWORD, Le(static_cast<std::uint64_t>(v), 4));
}
TRaw Real(double v) {
    return Typed(REG_BINARY, Le(Bits(v), 8));
}
// A text as the calculator writes it: without a terminating zero.
TRaw Sz(const std::string &text) {
    return Typed(REG_SZ, text);
}

std::string Describe(const TRaw &raw) {
    if (!raw.Present)
        return "(missing)";
    std::string text = "type " + std::to_string(raw.Type) + ", " + std::to_string(raw.Data.size()) + " bytes:";
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < raw.Data.size() && i < 24; ++i) {
        auto b = static_cast<unsigned char>(raw.Data[i]);
        text += ' ';
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return raw.Data.size() > 24 ? text + " ..." : text;
}

// ---- The table ----

enum class TKind { Integer, Boolean, Real, Text }; // colours are integers
enum TFault { kMissing, kWrongType, kWrongSize, kOdd };
const char *const kFaultNames[] = {"missing", "wrong type", "wrong size", "odd value"};

// The message that a start shows for a value it cannot read.
enum class TBox { None, InvalidType, NoData };

struct TVariant {
    TRaw Stored;
    TRaw Written;                                   // what the exit writes for the value itself
    std::vector<std::pair<std::string, TRaw>> Also; // other values that the bad one changes
};

struct TRow {
    std::string Name;
    TKind Kind;
    TRaw Good; // in the otherwise valid set, and as the exit writes it back
    TVariant Bad[4];
};

void PrintTo(const TRow &row, std::ostream *os) {
    *os << row.Name;
}

// Bytes that an integer, boolean or real of the right type occupies; a text has no fixed size.
std::size_t WidthOf(TKind kind) {
    return kind == TKind::Real ? 8 : kind == TKind::Text ? 0 : 4;
}

// What the registry layer reports for a variant: a wrong type first; then, for a fixed-size kind,
// data larger than its room cannot be fetched, and smaller data is not of its type. A text of any
// length is read up to its first zero.
TBox ExpectedBox(const TRow &row, TFault fault) {
    const TRaw &stored = row.Bad[fault].Stored;
    if (fault == kMissing || fault == kOdd)
        return TBox::None;
    if (fault == kWrongType)
        return TBox::InvalidType;
    if (row.Kind == TKind::Text)
        return TBox::None;
    return stored.Data.size() > WidthOf(row.Kind) ? TBox::NoData : TBox::InvalidType;
}

TRow Row(const std::string &name, TKind kind, TRaw good, TRaw fallback, TRaw wrongType, TRaw wrongSize, TRaw odd,
         TRaw oddWritten) {
    TRow row{name, kind, good, {}};
    row.Bad[kMissing] = {Missing(), fallback, {}};
    row.Bad[kWrongType] = {wrongType, fallback, {}};
    row.Bad[kWrongSize] = {wrongSize, fallback, {}};
    row.Bad[kOdd] = {odd, oddWritten, {}};
    return row;
}

// Integers and colours: an odd value is kept as it is, unless the row says otherwise.
TRow IntegerRow(const char *name, std::int64_t good, std::int64_t fallback, TRaw wrongType, TRaw wrongSize,
                std::int64_t odd, std::int64_t oddWritten) {
    return Row(name, TKind::Integer, Dword(good), Dword(fallback), wrongType, wrongSize, Dword(odd), Dword(oddWritten));
}
TRow IntegerRow(const char *name, std::int64_t good, std::int64_t fallback, TRaw wrongType, TRaw wrongSize,
                std::int64_t odd) {
    return IntegerRow(name, good, fallback, wrongType, wrongSize, odd, odd);
}
// Booleans are true when not 0 and written as 0 or 1.
TRow BooleanRow(const char *name, bool good, bool fallback, TRaw wrongType, TRaw wrongSize, std::int64_t odd) {
    return Row(name, TKind::Boolean, Dword(good), Dword(fallback), wrongType, wrongSize, Dword(odd), Dword(odd != 0));
}
// Reals fall back to 0; odd reals (infinities, NaNs, subnormals, -0) are kept.
TRow RealRow(const std::string &name, double good, TRaw wrongType, TRaw wrongSize, double odd) {
    return Row(name, TKind::Real, Real(good), Real(0.0), wrongType, wrongSize, Real(odd), Real(odd));
}

// Bad forms of a real, varied over the rows: other types (a 64-bit integer of the same eight bytes
// among them) and other sizes (an 80-bit extended value among them).
TRaw RealOfWrongType(int i, double good) {
    switch (i % 5) {
    case 0:
        return Dword(static_cast<std::int64_t>(good));
    case 1:
        return Typed(REG_QWORD, Le(Bits(good), 8));
    case 2:
        return Typed(REG_SZ, std::to_string(good));
    case 3:
        return Typed(REG_NONE, Le(Bits(good), 8));
    default:
        return Typed(REG_EXPAND_SZ, std::string("1.5") + '\0');
    }
}
TRaw RealOfWrongSize(int i, double good) {
    const std::string bits = Le(Bits(good), 8);
    switch (i % 6) {
    case 0:
        return Typed(REG_BINARY, bits.substr(4)); // a float's size
    case 1:
        return Typed(REG_BINARY, "");
    case 2: { // the 80-bit form of 1.5
        long double x = 1.5L;
        std::string ten(10, '\0');
        std::memcpy(ten.data(), &x, 10);
        return Typed(REG_BINARY, ten);
    }
    case 3:
        return Typed(REG_BINARY, bits + bits);
    case 4:
        return Typed(REG_BINARY, bits.substr(0, 7));
    default:
        return Typed(REG_BINARY, bits + '\x01');
    }
}
const double kOddReals[] = {
    std::numeric_limits<double>::quiet_NaN(),
    HUGE_VAL,
    -HUGE_VAL,
    -0.0,
    std::numeric_limits<double>::denorm_min(),
    DBL_MAX,
    -DBL_MIN,
    FromBits(0xFFF8000000012345ull), // a negative NaN with a payload
    1e-310,
    -DBL_MAX,
};

// Quick keys that are not letters, and what their low eight bits give, widened with their sign.
const std::int64_t kOddQuickKeys[9][2] = {{321, 65}, {0x1B2, -78}, {'5', '5'},       {VK_RETURN, VK_RETURN}, {-1, -1},
                                          {255, -1}, {128, -128},  {0x7FFFFF41, 65}, {VK_ADD, VK_ADD}};

constexpr TColor kResourceColor = 12556923; // the form's display colour: red 123, green 154, blue 191

std::vector<TRow> Table() {
    std::vector<TRow> rows;
    // The window's place. A place outside every monitor brings the window back to the corner.
    rows.push_back(IntegerRow("Left", 40, 0, Typed(REG_SZ, "40"), Typed(REG_DWORD, Le(40, 2)), INT_MAX, 0));
    rows.back().Bad[kOdd].Also = {{"Top", Dword(0)}};
    rows.push_back(IntegerRow("Top", 30, 0, Typed(REG_BINARY, Le(30, 4)), Typed(REG_DWORD, Le(30, 8)), INT_MIN, 0));
    rows.back().Bad[kOdd].Also = {{"Left", Dword(0)}};

    rows.push_back(BooleanRow("OnTop", true, false, Typed(REG_SZ, "1"), Typed(REG_DWORD, Le(1, 1)), 0x100));
    // The good set ticks Medium. The size items are a radio group read Small, Medium, Large: the last
    // ticked wins, and with none ticked the window takes the Large size and its tick.
    rows.push_back(BooleanRow("Small", false, false, Typed(REG_QWORD, Le(1, 8)), Typed(REG_DWORD, ""), 0x100));
    rows.back().Bad[kOdd].Written = Dword(0); // Medium, read after it, takes the tick
    rows.push_back(BooleanRow("Medium", true, false, Typed(REG_DWORD_BIG_ENDIAN, Le(0x01000000, 4)),
                              Typed(REG_DWORD, Le(1, 3)), -1));
    for (TFault f : {kMissing, kWrongType, kWrongSize})
        rows.back().Bad[f].Also = {{"Large", Dword(1)}};
    rows.push_back(BooleanRow("Large", false, true, Typed(REG_EXPAND_SZ, std::string("0") + '\0'),
                              Typed(REG_DWORD, Le(0, 5)), 0x100));
    for (TFault f : {kMissing, kWrongType, kWrongSize, kOdd})
        rows.back().Bad[f].Also = {{"Medium", Dword(0)}};

    rows.push_back(BooleanRow("FixedOn", false, true, Typed(REG_SZ, "0"), Typed(REG_DWORD, Le(0, 2)), -1));
    rows.push_back(BooleanRow("CommasOn", false, true, Typed(REG_MULTI_SZ, std::string("0\0\0", 3)),
                              Typed(REG_DWORD, Le(0, 8)), 0x10000));
    rows.push_back(BooleanRow("TrailOn", false, true, Typed(REG_BINARY, Le(0, 4)), Typed(REG_DWORD, Le(0, 1)),
                              static_cast<std::int64_t>(0x80000000u)));
    rows.push_back(BooleanRow("AllExpOn", true, false, Typed(REG_NONE, Le(1, 4)), Typed(REG_DWORD, Le(1, 16)), 0x100));
    // Display settings outside their ranges are kept as stored.
    rows.push_back(IntegerRow("Base", 16, 10, Typed(REG_SZ, "16"), Typed(REG_DWORD, Le(16, 2)), 7));
    rows.push_back(IntegerRow("Decs", 2, 4, Typed(REG_BINARY, Le(2, 4)), Typed(REG_DWORD, Le(2, 8)), INT_MIN));
    rows.push_back(IntegerRow("bsZ", 3, 1, Typed(REG_SZ, "3"), Typed(REG_DWORD, Le(3, 1)), 0));
    rows.push_back(IntegerRow("Angles", 0, 1, Typed(REG_QWORD, Le(0, 8)), Typed(REG_DWORD, Le(0, 2)), 5));
    rows.push_back(IntegerRow("Notation", 1, 3, Typed(REG_SZ, "1"), Typed(REG_DWORD, ""), -7));
    rows.push_back(BooleanRow("StartUp", true, false, Typed(REG_SZ, "1"), Typed(REG_DWORD, Le(1, 2)), 0x100));
    rows.push_back(BooleanRow("Hidden", true, false, Typed(REG_BINARY, Le(1, 4)), Typed(REG_DWORD, Le(1, 8)), 0x100));
    rows.push_back(BooleanRow("TrayIcon", false, true, Typed(REG_SZ, "0"), Typed(REG_DWORD, Le(0, 3)), -1));

    for (int level = 9; level >= 0; --level) {
        const double good = (level + 1) * 1.5;
        rows.push_back(RealRow("Stack" + std::to_string(level), good, RealOfWrongType(level, good),
                               RealOfWrongSize(level, good), kOddReals[level]));
    }
    for (int slot = 1; slot <= 9; ++slot) {
        const double good = -0.25 * slot;
        rows.push_back(RealRow("MValue" + std::to_string(slot), good, RealOfWrongType(slot + 2, good),
                               RealOfWrongSize(slot + 3, good), kOddReals[(slot + 4) % 10]));
    }
    const int quickKeySizes[] = {2, 1, 6};
    for (int slot = 1; slot <= 9; ++slot) {
        const int good = 'Q' + slot - 1;
        const TRaw wrongType =
            slot % 2 ? Typed(REG_SZ, std::string(1, static_cast<char>(good))) : Typed(REG_BINARY, Le(good, 4));
        rows.push_back(IntegerRow(("MKey" + std::to_string(slot)).c_str(), good, 0, wrongType,
                                  Typed(REG_DWORD, Le(good, quickKeySizes[slot % 3])), kOddQuickKeys[slot - 1][0],
                                  kOddQuickKeys[slot - 1][1]));
    }

    // Without these the display keeps the form's colour and font: 16 pixels, which are 12 points.
    rows.push_back(IntegerRow("BackColor", 0x336699, kResourceColor, Typed(REG_SZ, "3368601"),
                              Typed(REG_DWORD, Le(0x336699, 3)), static_cast<std::int64_t>(0xFF123456u)));
    // A text's data that runs on past its zero is read up to the zero; a name longer than any font's
    // is kept as stored.
    const std::string longName = "Courier New " + std::string(300, 'x');
    rows.push_back(Row("FontName", TKind::Text, Sz("Courier New"), Sz("OCR A Extended"),
                       Typed(REG_BINARY, "Courier New"), Typed(REG_SZ, std::string("Arial\0\0trailing junk", 20)),
                       Sz(longName), Sz(longName)));
    rows.back().Bad[kWrongSize].Written = Sz("Arial");
    rows.push_back(IntegerRow("FontSize", 10, 12, Typed(REG_SZ, "10"), Typed(REG_DWORD, Le(10, 2)), -12));
    rows.push_back(IntegerRow("FontColor", 0x0000FF, clWhite, Typed(REG_BINARY, Le(0xFF, 4)),
                              Typed(REG_DWORD, Le(0xFF, 8)), static_cast<std::int64_t>(0x8000000Fu)));
    // Missing, the picture shows on screens of 16 bits per pixel or more.
    rows.push_back(BooleanRow("Background", false, ScreenColorDepth() >= 16, Typed(REG_SZ, "0"),
                              Typed(REG_DWORD, Le(0, 2)), 0x100));
    return rows;
}

const std::vector<TRow> &Rows() {
    static const std::vector<TRow> rows = Table();
    return rows;
}

// ---- The fixture ----

class SettingsTableTest : public testing::TestWithParam<TRow> {
protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey); }
    void TearDown() override {
        delete Form;
        Form = nullptr;
        Application->ProcessMessages();
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
    }

    static void Store(const std::string &name, const TRaw &raw) {
        if (!raw.Present)
            return;
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, raw.Type, reinterpret_cast<const BYTE *>(raw.Data.data()),
                                 static_cast<DWORD>(raw.Data.size())),
                  ERROR_SUCCESS)
            << name;
        RegCloseKey(key);
    }
    static TRaw Stored(const std::string &name) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return Missing();
        DWORD type = REG_NONE, size = 0;
        TRaw raw = Missing();
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            std::string data(size, '\0');
            RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size);
            data.resize(size);
            // The registry hands a text written without its terminator back with one.
            if ((type == REG_SZ || type == REG_EXPAND_SZ) && !data.empty() && data.back() == '\0')
                data.pop_back();
            raw = Typed(type, data);
        }
        RegCloseKey(key);
        return raw;
    }
    static std::set<std::string> StoredNames() {
        std::set<std::string> names;
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return names;
        char name[256];
        DWORD length = sizeof name;
        for (DWORD i = 0; RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             ++i, length = sizeof name)
            names.insert(name);
        RegCloseKey(key);
        return names;
    }

    static void Key(HWND wnd, WORD vk) {
        SendMessageA(wnd, WM_KEYDOWN, vk, 1);
        SendMessageA(wnd, WM_KEYUP, vk, 0xC0000001);
    }

    static int Integer(const TRaw &raw) {
        std::int32_t v = 0;
        std::memcpy(&v, raw.Data.data(), std::min<std::size_t>(raw.Data.size(), 4));
        return v;
    }
    static double RealOf(const TRaw &raw) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, raw.Data.data(), std::min<std::size_t>(raw.Data.size(), 8));
        return FromBits(bits);
    }

    // The written value matches: same type and bytes; any NaN of the same sign stands for a NaN.
    static bool SameValue(const TRaw &expected, const TRaw &written) {
        if (expected.Present != written.Present || expected.Type != written.Type)
            return false;
        if (expected.Type == REG_BINARY && expected.Data.size() == 8 && written.Data.size() == 8 &&
            std::isnan(RealOf(expected)))
            return std::isnan(RealOf(written)) && std::signbit(RealOf(written)) == std::signbit(RealOf(expected));
        return expected.Data == written.Data;
    }

    void RunCase(const TRow &row, TFault fault);

    TfCVMain *Form = nullptr;
};

void SettingsTableTest::RunCase(const TRow &row, TFault fault) {
    const TVariant &bad = row.Bad[fault];
    RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);

    // What the exit must write: the good set, the bad value's outcome and what it changes besides.
    std::map<std::string, TRaw> expected;
    for (const TRow &other : Rows()) {
        if (other.Name != row.Name)
            Store(other.Name, other.Good);
        expected[other.Name] = other.Good;
    }
    Store(row.Name, bad.Stored);
    expected[row.Name] = bad.Written;
    for (const auto &[name, raw] : bad.Also)
        expected[name] = raw;

    // The ten levels as loaded, X first.
    double loaded[10];
    for (int d = 0; d < 10; ++d)
        loaded[d] = RealOf(expected["Stack" + std::to_string(d)]);

    TBoxCatcher boxes;
    Form = new TfCVMain(Application);
    Form->PlayProgramSound = [] {};
    Application->ProcessMessages();

    const TBox box = ExpectedBox(row, fault);
    if (box == TBox::None) {
        EXPECT_TRUE(boxes.Boxes.empty()) << "a message at start: " << boxes.Boxes[0].Text;
    } else {
        EXPECT_EQ(boxes.Boxes.size(), 1u) << "one message at start";
        const std::string text =
            (box == TBox::InvalidType ? "Invalid data type for '" : "Failed to get data for '") + row.Name + "'";
        if (!boxes.Boxes.empty()) {
            EXPECT_EQ(boxes.Boxes[0].Text, text);
        }
    }
    const std::size_t boxesAtStart = boxes.Boxes.size();
    for (int d = 0; d < 10; ++d) {
        const long double level = Form->StackWindow->Stack->Peek(d);
        if (std::isnan(loaded[d])) {
            EXPECT_TRUE(std::isnan(level)) << "level " << d;
        } else {
            EXPECT_EQ(Bits(static_cast<double>(level)), Bits(loaded[d]))
                << "level " << d << " holds " << static_cast<double>(level) << ", not " << loaded[d];
        }
    }

    // A sum typed on the keyboard, read in the base the calculator now uses. In bases 8, 10 and 16,
    // 1 0 Enter 6 + gives the base plus six; in any other stored base the digits' reading is the
    // calculator's own choice, so a sum of single digits that is the same in every base is typed.
    const int base = Integer(expected["Base"]);
    const bool knownBase = base == 8 || base == 10 || base == 16;
    const HWND wnd = Form->Handle();
    // Keys are sent straight to the window, so the thread's extra message information is whatever the
    // last queued input left; the window ignores its own synthetic Num Lock presses by that tag.
    SetMessageExtraInfo(0);
    const std::vector<WORD> keys = knownBase ? std::vector<WORD>{'1', '0', VK_RETURN, '6', VK_ADD}
                                             : std::vector<WORD>{'2', VK_RETURN, '3', VK_ADD};
    for (WORD vk : keys)
        Key(wnd, vk);
    Application->ProcessMessages();
    const double sum = knownBase ? base + 6 : 5;
    EXPECT_EQ(Form->StackWindow->Stack->Peek(0), sum) << "base " << base;

    // The exit. Typing pushed the first number and its copy from Enter; the second number replaced
    // the copy and the sum took both numbers' places. So the loaded levels moved down one, the two
    // deepest were lost, and the ring repeats its new deepest level (a pop copies the bottom up).
    delete Form;
    Form = nullptr;
    Application->ProcessMessages();
    EXPECT_EQ(boxes.Boxes.size(), boxesAtStart) << "a message at exit";
    expected["Stack0"] = Real(sum);
    for (int d = 1; d < 10; ++d)
        expected["Stack" + std::to_string(d)] = Real(loaded[std::min(d - 1, 7)]);

    std::set<std::string> names;
    for (const auto &[name, raw] : expected) {
        names.insert(name);
        const TRaw written = Stored(name);
        EXPECT_TRUE(SameValue(raw, written))
            << name << " written as " << Describe(written) << ", expected " << Describe(raw);
    }
    EXPECT_EQ(StoredNames(), names) << "the key holds exactly the settings";
}

TEST_P(SettingsTableTest, EachWayOfBeingBad) {
    const TRow &row = GetParam();
    for (TFault fault : {kMissing, kWrongType, kWrongSize, kOdd}) {
        SCOPED_TRACE(row.Name + ", " + kFaultNames[fault] + ": " + Describe(row.Bad[fault].Stored));
        RunCase(row, fault);
    }
}

INSTANTIATE_TEST_SUITE_P(AllValues, SettingsTableTest, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<TRow> &info) { return info.param.Name; });

} // namespace
