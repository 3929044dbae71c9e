// The settings store: the fifty-one values of the user's key, read once at start and written once at
// the end, from one table that names each value once.
#include "CVMain.h"

#include "../toolkit/Registry.h"
#include "Uninstall.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

enum class TKind { Integer, Boolean, Real, Text }; // colours are integers

// One value as read or as it is to be written.
struct TValue {
    int Integer = 0; // integers, booleans (0 or 1) and colours (0x00BBGGRR)
    double Real = 0;
    String Text;
};
TValue Integer(int v) { return TValue{v, 0, {}}; }
TValue Boolean(bool v) { return TValue{v ? 1 : 0, 0, {}}; }

// A stored value as an extended number; values beyond a double's range are stored as the infinity of
// their sign.
TValue Real(long double v) {
    if (v > DBL_MAX)
        return TValue{0, HUGE_VAL, {}};
    if (v < -DBL_MAX)
        return TValue{0, -HUGE_VAL, {}};
    return TValue{0, static_cast<double>(v), {}};
}
TValue Text(const String &v) { return TValue{0, 0, v}; }

// Where the window stands when it is neither minimised nor maximised, in screen coordinates. A
// minimised window's own rectangle lies far off the screen (-32000, -32000); its normal place comes
// from GetWindowPlacement, in work-area coordinates, which differ from the screen's by a taskbar
// at the top or left.
POINT NormalPosition(HWND wnd) {
    if (!IsIconic(wnd) && !IsZoomed(wnd)) {
        RECT r;
        GetWindowRect(wnd, &r);
        return {r.left, r.top};
    }
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(wnd, &placement);
    POINT place{placement.rcNormalPosition.left, placement.rcNormalPosition.top};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!(GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) &&
        GetMonitorInfoA(MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        place.x += monitor.rcWork.left - monitor.rcMonitor.left;
        place.y += monitor.rcWork.top - monitor.rcMonitor.top;
    }
    return place;
}

// A window whose whole rectangle lies outside every monitor is brought back to 0, 0.
bool OnSomeMonitor(int left, int top, int width, int height) {
    RECT r{left, top, left + width, top + height};
    return MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr;
}

// What loading keeps between rows: the window's left edge until its top edge is read too.
struct TLoading {
    TfCVMain &Form;
    int Left = 0;
};

// A row's reading applies the stored value, or its default when the value is missing (stored null);
// its writing gives the value to store. Index is the slot or level of a numbered value.
using TLoad = void (*)(TLoading &loading, int index, const TValue *stored);
using TSave = TValue (*)(TfCVMain &form, int index);

struct TSettingRow {
    const char *Name;
    TKind Kind;
    int Index;
    int WriteOrder; // values are written in this order, which differs from the reading order
    TLoad Load;
    TSave Save;
};

int Or(const TValue *stored, int missing) { return stored ? stored->Integer : missing; }

// The size items form a radio group: ticking one unticks the others, so the last ticked wins.
void LoadSize(TMenuItem *item, const TValue *stored, bool missing) {
    item->SetChecked(stored ? stored->Integer != 0 : missing);
}

void LoadStack(TLoading &l, int, const TValue *stored) {
    l.Form.StackWindow->Stack->Push(stored ? static_cast<long double>(stored->Real) : 0.0L);
}
// Each write pops a level: X first, so the rows from Stack0 write the stack from the top down.
TValue SaveStack(TfCVMain &f, int) { return Real(f.StackWindow->Stack->Pop()); }
void LoadMemory(TLoading &l, int slot, const TValue *stored) {
    l.Form.MValue[slot - 1] = stored ? static_cast<long double>(stored->Real) : 0.0L;
}
TValue SaveMemory(TfCVMain &f, int slot) { return Real(f.MValue[slot - 1]); }
void LoadQuickKey(TLoading &l, int slot, const TValue *stored) {
    l.Form.MKey[slot - 1] = static_cast<signed char>(Or(stored, 0) & 0xFF);
}
TValue SaveQuickKey(TfCVMain &f, int slot) { return Integer(f.MKey[slot - 1]); }

// In the order of reading. The stack levels are read from the deepest up, each pushed.
const TSettingRow kSettings[] = {
    {"Left", TKind::Integer, 0, 0, [](TLoading &l, int, const TValue *v) { l.Left = Or(v, 0); },
     [](TfCVMain &f, int) { return Integer(NormalPosition(f.Handle()).x); }},
    {"Top", TKind::Integer, 0, 1,
     [](TLoading &l, int, const TValue *v) {
         int left = l.Left, top = Or(v, 0);
         if (!OnSomeMonitor(left, top, l.Form.Width(), l.Form.Height()))
             left = top = 0;
         l.Form.SetPosition(left, top);
     },
     [](TfCVMain &f, int) { return Integer(NormalPosition(f.Handle()).y); }},
    {"OnTop", TKind::Boolean, 0, 2,
     [](TLoading &l, int, const TValue *v) {
         if (Or(v, 0) != 0)
             l.Form.OnTopClick(&l.Form);
     },
     [](TfCVMain &f, int) { return Boolean(f.OnTop->Checked()); }},
    {"Small", TKind::Boolean, 0, 3, [](TLoading &l, int, const TValue *v) { LoadSize(l.Form.Small, v, false); },
     [](TfCVMain &f, int) { return Boolean(f.Small->Checked()); }},
    {"Medium", TKind::Boolean, 0, 4, [](TLoading &l, int, const TValue *v) { LoadSize(l.Form.Medium, v, false); },
     [](TfCVMain &f, int) { return Boolean(f.Medium->Checked()); }},
    {"Large", TKind::Boolean, 0, 5, [](TLoading &l, int, const TValue *v) { LoadSize(l.Form.Large, v, true); },
     [](TfCVMain &f, int) { return Boolean(f.Large->Checked()); }},
    {"FixedOn", TKind::Boolean, 0, 6, [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->FixedOn = Or(v, 1); },
     [](TfCVMain &f, int) { return Boolean(f.StackWindow->FixedOn); }},
    {"CommasOn", TKind::Boolean, 0, 7,
     [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->CommasOn = Or(v, 1); },
     [](TfCVMain &f, int) { return Boolean(f.StackWindow->CommasOn); }},
    {"TrailOn", TKind::Boolean, 0, 8, [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->TrailOn = Or(v, 1); },
     [](TfCVMain &f, int) { return Boolean(f.StackWindow->TrailOn); }},
    {"AllExpOn", TKind::Boolean, 0, 9,
     [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->AllExpOn = Or(v, 0); },
     [](TfCVMain &f, int) { return Boolean(f.StackWindow->AllExpOn); }},
    {"Base", TKind::Integer, 0, 12, [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->Base = Or(v, 10); },
     [](TfCVMain &f, int) { return Integer(f.StackWindow->Base); }},
    {"Decs", TKind::Integer, 0, 10, [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->Decs = Or(v, 4); },
     [](TfCVMain &f, int) { return Integer(f.StackWindow->Decs); }},
    {"bsZ", TKind::Integer, 0, 11, [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->bsZ = Or(v, 1); },
     [](TfCVMain &f, int) { return Integer(f.StackWindow->bsZ); }},
    {"Angles", TKind::Integer, 0, 13, [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->SetAngles(Or(v, 1)); },
     [](TfCVMain &f, int) { return Integer(f.StackWindow->Angles); }},
    {"Notation", TKind::Integer, 0, 14,
     [](TLoading &l, int, const TValue *v) { l.Form.StackWindow->Notation = Or(v, 3); },
     [](TfCVMain &f, int) { return Integer(f.StackWindow->Notation); }},
    {"StartUp", TKind::Boolean, 0, 15, [](TLoading &l, int, const TValue *v) { l.Form.StartUp = Or(v, 0); },
     [](TfCVMain &f, int) { return Boolean(f.StartUp); }},
    {"Hidden", TKind::Boolean, 0, 16, [](TLoading &l, int, const TValue *v) { l.Form.Hidden = Or(v, 0); },
     [](TfCVMain &f, int) { return Boolean(f.Hidden); }},
    {"TrayIcon", TKind::Boolean, 0, 17, [](TLoading &l, int, const TValue *v) { l.Form.TrayIcon = Or(v, 1); },
     [](TfCVMain &f, int) { return Boolean(f.TrayIcon); }},
    {"Stack9", TKind::Real, 9, 27, LoadStack, SaveStack},
    {"Stack8", TKind::Real, 8, 26, LoadStack, SaveStack},
    {"Stack7", TKind::Real, 7, 25, LoadStack, SaveStack},
    {"Stack6", TKind::Real, 6, 24, LoadStack, SaveStack},
    {"Stack5", TKind::Real, 5, 23, LoadStack, SaveStack},
    {"Stack4", TKind::Real, 4, 22, LoadStack, SaveStack},
    {"Stack3", TKind::Real, 3, 21, LoadStack, SaveStack},
    {"Stack2", TKind::Real, 2, 20, LoadStack, SaveStack},
    {"Stack1", TKind::Real, 1, 19, LoadStack, SaveStack},
    {"Stack0", TKind::Real, 0, 18, LoadStack, SaveStack},
    {"MValue1", TKind::Real, 1, 28, LoadMemory, SaveMemory},
    {"MValue2", TKind::Real, 2, 29, LoadMemory, SaveMemory},
    {"MValue3", TKind::Real, 3, 30, LoadMemory, SaveMemory},
    {"MValue4", TKind::Real, 4, 31, LoadMemory, SaveMemory},
    {"MValue5", TKind::Real, 5, 32, LoadMemory, SaveMemory},
    {"MValue6", TKind::Real, 6, 33, LoadMemory, SaveMemory},
    {"MValue7", TKind::Real, 7, 34, LoadMemory, SaveMemory},
    {"MValue8", TKind::Real, 8, 35, LoadMemory, SaveMemory},
    {"MValue9", TKind::Real, 9, 36, LoadMemory, SaveMemory},
    {"MKey1", TKind::Integer, 1, 37, LoadQuickKey, SaveQuickKey},
    {"MKey2", TKind::Integer, 2, 38, LoadQuickKey, SaveQuickKey},
    {"MKey3", TKind::Integer, 3, 39, LoadQuickKey, SaveQuickKey},
    {"MKey4", TKind::Integer, 4, 40, LoadQuickKey, SaveQuickKey},
    {"MKey5", TKind::Integer, 5, 41, LoadQuickKey, SaveQuickKey},
    {"MKey6", TKind::Integer, 6, 42, LoadQuickKey, SaveQuickKey},
    {"MKey7", TKind::Integer, 7, 43, LoadQuickKey, SaveQuickKey},
    {"MKey8", TKind::Integer, 8, 44, LoadQuickKey, SaveQuickKey},
    {"MKey9", TKind::Integer, 9, 45, LoadQuickKey, SaveQuickKey},
    // Without these four values the display keeps the colour and font it was built with.
    {"BackColor", TKind::Integer, 0, 46,
     [](TLoading &l, int, const TValue *v) {
         if (v)
             l.Form.StackWindow->Color = v->Integer;
     },
     [](TfCVMain &f, int) { return Integer(f.StackWindow->Color); }},
    {"FontName", TKind::Text, 0, 47,
     [](TLoading &l, int, const TValue *v) {
         if (v)
             l.Form.StackWindow->Font.Name = v->Text;
     },
     [](TfCVMain &f, int) { return Text(f.StackWindow->Font.Name); }},
    {"FontSize", TKind::Integer, 0, 48,
     [](TLoading &l, int, const TValue *v) {
         if (v)
             l.Form.StackWindow->Font.SetSize(v->Integer);
     },
     [](TfCVMain &f, int) { return Integer(f.StackWindow->Font.Size()); }},
    {"FontColor", TKind::Integer, 0, 49,
     [](TLoading &l, int, const TValue *v) {
         if (v)
             l.Form.StackWindow->Font.Color = v->Integer;
     },
     [](TfCVMain &f, int) { return Integer(f.StackWindow->Font.Color); }},
    {"Background", TKind::Boolean, 0, 50,
     [](TLoading &l, int, const TValue *v) { l.Form.Image->SetVisible(Or(v, ScreenColorDepth() >= 16) != 0); },
     [](TfCVMain &f, int) { return Boolean(f.Image->Visible()); }},
};
static_assert(std::size(kSettings) == 51, "the settings store holds fifty-one values");

// The row's stored value, read in one query; false when there is none.
bool Read(const TRegistry &reg, const TSettingRow &row, TValue &value) {
    switch (row.Kind) {
    case TKind::Integer:
        return reg.TryReadInteger(row.Name, value.Integer);
    case TKind::Boolean:
        if (!reg.TryReadInteger(row.Name, value.Integer))
            return false;
        value.Integer = value.Integer != 0;
        return true;
    case TKind::Real:
        return reg.TryReadFloat(row.Name, value.Real);
    case TKind::Text:
        return reg.TryReadString(row.Name, value.Text);
    }
    return false;
}

void Write(TRegistry &reg, const TSettingRow &row, const TValue &value) {
    switch (row.Kind) {
    case TKind::Integer:
        reg.WriteInteger(row.Name, value.Integer);
        break;
    case TKind::Boolean:
        reg.WriteBool(row.Name, value.Integer != 0);
        break;
    case TKind::Real:
        reg.WriteFloat(row.Name, value.Real);
        break;
    case TKind::Text:
        reg.WriteString(row.Name, value.Text);
        break;
    }
}

} // namespace

// The uninstall entry is brought up to date at every start.
void TfCVMain::RegisterUninstall() { ::RegisterUninstall(ProgramPath()); }

// Reads every setting in its order; a missing value takes its default. A value stored with the wrong
// type or size is reported (once, with the others) and also takes its default, so that the next exit
// writes it correctly.
void TfCVMain::LoadSettings() {
    RegisterUninstall();
    TRegistry reg(HKEY_CURRENT_USER);
    reg.OpenKey(SettingsKey, true);
    String problems;
    TLoading loading{*this};
    for (const TSettingRow &row : kSettings) {
        try {
            TValue stored;
            row.Load(loading, row.Index, Read(reg, row, stored) ? &stored : nullptr);
        } catch (const ERegistryException &e) {
            problems += (problems.empty() ? "" : "\n") + e.Message;
            row.Load(loading, row.Index, nullptr);
        }
    }
    reg.CloseKey();
    if (!problems.empty())
        MessageBoxA(nullptr, problems.c_str(), AppTitle, MB_OK | MB_ICONSTOP);
}

// Writes every setting in its order. The stack is popped ten times, so this runs only as the window
// goes. A value that cannot be written does not keep the others from it.
void TfCVMain::SaveSettings() {
    const TSettingRow *order[std::size(kSettings)];
    for (std::size_t i = 0; i < std::size(kSettings); ++i)
        order[i] = &kSettings[i];
    std::sort(std::begin(order), std::end(order),
              [](const TSettingRow *a, const TSettingRow *b) { return a->WriteOrder < b->WriteOrder; });

    TRegistry reg(HKEY_CURRENT_USER);
    reg.OpenKey(SettingsKey, true);
    String problem;
    for (const TSettingRow *row : order) {
        const TValue value = row->Save(*this, row->Index);
        try {
            Write(reg, *row, value);
        } catch (const ERegistryException &e) {
            if (problem.empty())
                problem = e.Message;
        }
    }
    reg.CloseKey();
    if (!problem.empty())
        MessageBoxA(nullptr, problem.c_str(), AppTitle, MB_OK | MB_ICONSTOP);
}
