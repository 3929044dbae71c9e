#include "CVMain.h"

#include "../engine/ClipText.h"
#include "../toolkit/Clipboard.h"
#include "../toolkit/Dialogs.h"
#include "../toolkit/Registry.h"
#include "Uninstall.h"

#include <cfloat>
#include <cmath>

#include <mmsystem.h>

const char *const AppTitle = "Velmora Calculator";
const char *const SettingsKey = "Software\\Velmora\\Corvane";
TfCVMain *fCVMain = nullptr;

namespace {

// ---- The form's controls, one row each, as they are placed ----

struct TKeyRow {
    TModeButton *TfCVMain::*Field;
    const char *Name;
    int Left, Top, Width, Height, Faces;
    const char *Strip; // bitmap resource
};

const TKeyRow kKeys[] = {
    {&TfCVMain::Log, "Log", 16, 16, 33, 25, 2, "KEY_LOG"},
    {&TfCVMain::Inverse, "Inverse", 56, 16, 33, 25, 2, "KEY_INVERSE"},
    {&TfCVMain::Root, "Root", 96, 16, 33, 25, 2, "KEY_ROOT"},
    {&TfCVMain::SIN, "SIN", 16, 64, 33, 25, 2, "KEY_SIN"},
    {&TfCVMain::COS, "COS", 56, 64, 33, 25, 2, "KEY_COS"},
    {&TfCVMain::TAN, "TAN", 96, 64, 33, 25, 2, "KEY_TAN"},
    {&TfCVMain::Ln, "Ln", 16, 96, 33, 25, 2, "KEY_LN"},
    {&TfCVMain::Neg, "Neg", 56, 96, 33, 25, 2, "KEY_NEG"},
    {&TfCVMain::Exp, "Exp", 96, 96, 33, 25, 2, "KEY_EXP"},
    {&TfCVMain::Exchange, "Exchange", 56, 160, 33, 25, 2, "KEY_EXCHANGE"},
    {&TfCVMain::Store, "Store", 16, 192, 33, 25, 1, "KEY_STORE"},
    {&TfCVMain::PopOff, "PopOff", 56, 192, 33, 25, 1, "KEY_POPOFF"},
    {&TfCVMain::Recall, "Recall", 96, 192, 33, 25, 1, "KEY_RECALL"},
    {&TfCVMain::NumLock, "NumLock", 152, 64, 33, 25, 3, "KEY_NUMLOCK"},
    {&TfCVMain::Divide, "Divide", 192, 64, 33, 25, 2, "KEY_DIVIDE"},
    {&TfCVMain::Multiply, "Multiply", 232, 64, 33, 25, 1, "KEY_MULTIPLY"},
    {&TfCVMain::Subtract, "Subtract", 272, 64, 33, 25, 2, "KEY_SUBTRACT"},
    {&TfCVMain::Seven, "Seven", 152, 96, 33, 25, 1, "KEY_SEVEN"},
    {&TfCVMain::Eight, "Eight", 192, 96, 33, 25, 1, "KEY_EIGHT"},
    {&TfCVMain::Nine, "Nine", 232, 96, 33, 25, 1, "KEY_NINE"},
    {&TfCVMain::Add, "Add", 272, 96, 33, 57, 2, "KEY_ADD"},
    {&TfCVMain::Four, "Four", 152, 128, 33, 25, 1, "KEY_FOUR"},
    {&TfCVMain::Five, "Five", 192, 128, 33, 25, 1, "KEY_FIVE"},
    {&TfCVMain::Six, "Six", 232, 128, 33, 25, 1, "KEY_SIX"},
    {&TfCVMain::Three, "Three", 232, 160, 33, 25, 1, "KEY_THREE"},
    {&TfCVMain::Two, "Two", 192, 160, 33, 25, 1, "KEY_TWO"},
    {&TfCVMain::One, "One", 152, 160, 33, 25, 1, "KEY_ONE"},
    {&TfCVMain::Enter, "Enter", 272, 160, 33, 57, 2, "KEY_ENTER"},
    {&TfCVMain::Zero, "Zero", 152, 192, 73, 25, 2, "KEY_ZERO"},
    {&TfCVMain::Decimal, "Decimal", 232, 192, 33, 25, 1, "KEY_DECIMAL"},
};

// What a key does with each face: an engine key code, or a window command.
enum class TCommand { None, Code, StoreMemory, RecallMemory, OnTop, CycleSize, Options, About, Help };

struct TKeyAction {
    TModeButton *TfCVMain::*Field;
    TCommand First;
    int FirstCode;
    TCommand Second;
    int SecondCode;
};

const TKeyAction kActions[] = {
    {&TfCVMain::Log, TCommand::Code, kcLog, TCommand::Code, kcTenToX},
    {&TfCVMain::Inverse, TCommand::Code, kcInverse, TCommand::Code, kcYToX},
    {&TfCVMain::Root, TCommand::Code, kcRoot, TCommand::Code, kcSquare},
    {&TfCVMain::SIN, TCommand::Code, kcSin, TCommand::Code, kcArcSin},
    {&TfCVMain::COS, TCommand::Code, kcCos, TCommand::Code, kcArcCos},
    {&TfCVMain::TAN, TCommand::Code, kcTan, TCommand::Code, kcArcTan},
    {&TfCVMain::Ln, TCommand::Code, kcLn, TCommand::Code, kcEToX},
    {&TfCVMain::Neg, TCommand::Code, kcNeg, TCommand::Code, kcPi},
    {&TfCVMain::Exp, TCommand::Code, kcExp, TCommand::Code, kcFactorial},
    {&TfCVMain::Exchange, TCommand::Code, kcExchange, TCommand::Code, kcLastX},
    {&TfCVMain::Store, TCommand::StoreMemory, 0, TCommand::StoreMemory, 0},
    {&TfCVMain::PopOff, TCommand::Code, kcPopOff, TCommand::Code, kcPopOff},
    {&TfCVMain::Recall, TCommand::RecallMemory, 0, TCommand::RecallMemory, 0},
    {&TfCVMain::NumLock, TCommand::None, 0, TCommand::None, 0},
    {&TfCVMain::Divide, TCommand::Code, kcDivide, TCommand::OnTop, 0},
    {&TfCVMain::Multiply, TCommand::Code, kcMultiply, TCommand::Code, kcMultiply},
    {&TfCVMain::Subtract, TCommand::Code, kcSubtract, TCommand::CycleSize, 0},
    {&TfCVMain::Seven, TCommand::Code, kcZero + 7, TCommand::Code, kcZero + 7},
    {&TfCVMain::Eight, TCommand::Code, kcZero + 8, TCommand::Code, kcZero + 8},
    {&TfCVMain::Nine, TCommand::Code, kcZero + 9, TCommand::Code, kcZero + 9},
    {&TfCVMain::Add, TCommand::Code, kcAdd, TCommand::Options, 0},
    {&TfCVMain::Four, TCommand::Code, kcZero + 4, TCommand::Code, kcZero + 4},
    {&TfCVMain::Five, TCommand::Code, kcZero + 5, TCommand::Code, kcZero + 5},
    {&TfCVMain::Six, TCommand::Code, kcZero + 6, TCommand::Code, kcZero + 6},
    {&TfCVMain::Three, TCommand::Code, kcZero + 3, TCommand::Code, kcZero + 3},
    {&TfCVMain::Two, TCommand::Code, kcZero + 2, TCommand::Code, kcZero + 2},
    {&TfCVMain::One, TCommand::Code, kcZero + 1, TCommand::Code, kcZero + 1},
    {&TfCVMain::Enter, TCommand::Code, kcEnter, TCommand::About, 0},
    {&TfCVMain::Zero, TCommand::Code, kcZero, TCommand::Help, 0},
    {&TfCVMain::Decimal, TCommand::Code, kcDecimal, TCommand::Code, kcDecimal},
};

// The keys with a second face, in the order their faces are set.
TModeButton *TfCVMain::*const kTwoFaceButtons[15] = {
    &TfCVMain::Log, &TfCVMain::Inverse, &TfCVMain::Root,     &TfCVMain::SIN,  &TfCVMain::COS,
    &TfCVMain::TAN, &TfCVMain::Ln,      &TfCVMain::Neg,      &TfCVMain::Exp,  &TfCVMain::Exchange,
    &TfCVMain::Zero, &TfCVMain::Enter,  &TfCVMain::Add,      &TfCVMain::Subtract, &TfCVMain::Divide,
};

struct TLabelRow {
    TLabel *TfCVMain::*Field;
    const char *Name;
    const char *Text;
    const char *FontName;
    TColor Color;
    int Left, Top, Width, Height;
};

// Each shadow ("b") lies beneath its white twin, two pixels right and down.
const TLabelRow kAboutLabels[] = {
    {&TfCVMain::AboutL3b, "AboutL3b", "\xA9 2026", "Times New Roman", clBlack, 146, 122, 116, 21},
    {&TfCVMain::AboutL2b, "AboutL2b", "by Velmora", "Times New Roman", clBlack, 122, 90, 159, 21},
    {&TfCVMain::AboutL1b, "AboutL1b", "Calculator 1.2", "Copperplate Gothic Bold", clBlack, 82, 58, 167, 21},
    {&TfCVMain::AboutL1, "AboutL1", "Calculator 1.2", "Copperplate Gothic Bold", clWhite, 80, 56, 167, 21},
    {&TfCVMain::AboutL2, "AboutL2", "by Velmora", "Times New Roman", clWhite, 120, 88, 159, 21},
    {&TfCVMain::AboutL3, "AboutL3", "\xA9 2026", "Times New Roman", clWhite, 144, 120, 116, 21},
};

struct TMenuRow {
    TMenuItem *TfCVMain::*Field;
    const char *Name;
    const char *Caption;
    int Group;
    bool Radio;
    TShortCut Shortcut;
    void (TfCVMain::*Handler)(TObject *);
};

const TMenuRow kPopupItems[] = {
    {&TfCVMain::OnTop, "OnTop", "On Top", 1, false, 0, &TfCVMain::OnTopClick},
    {&TfCVMain::N1, "N1", "-", 1, false, 0, nullptr},
    {&TfCVMain::Small, "Small", "Small", 2, true, 0, &TfCVMain::SmallClick},
    {&TfCVMain::Medium, "Medium", "Medium", 2, true, 0, &TfCVMain::MediumClick},
    {&TfCVMain::Large, "Large", "Large", 2, true, 0, &TfCVMain::LargeClick},
    {&TfCVMain::N2, "N2", "-", 2, false, 0, nullptr},
    {&TfCVMain::Copy, "Copy", "Copy", 3, false, scCtrl | VK_INSERT, &TfCVMain::CopyClick},
    {&TfCVMain::Paste, "Paste", "Paste", 3, false, scShift | VK_INSERT, &TfCVMain::PasteClick},
    {&TfCVMain::N3, "N3", "-", 3, false, 0, nullptr},
    {&TfCVMain::Options, "Options", "Options...", 3, false, 0, &TfCVMain::OptionsClick},
    {&TfCVMain::N4, "N4", "-", 3, false, 0, nullptr},
    {&TfCVMain::Help, "Help", "Help...", 3, false, 0, &TfCVMain::HelpClick},
    {&TfCVMain::About, "About", "About...", 3, false, 0, &TfCVMain::AboutClick},
};

const TMenuRow kTrayItems[] = {
    {&TfCVMain::Restore, "Restore", "&Restore", 0, false, 0, &TfCVMain::RestoreClick},
    {&TfCVMain::N5, "N5", "-", 0, false, 0, nullptr},
    {&TfCVMain::Exit, "Exit", "E&xit", 0, false, 0, &TfCVMain::ExitClick},
};

// Window sizes: client area, the display's left edge and height, and the keypad.
constexpr TSizeRow kSmall{185, 57, 8, 41, false};
constexpr TSizeRow kMedium{185, 201, 8, 185, false};
constexpr TSizeRow kLarge{321, 233, 144, 41, true};

constexpr int kNumLockFirst = 1, kNumLockLit = 3;

// The keyboard map: which keypad key a key code works, and whether holding the key gives
// that keypad key its pressed look.
struct TKeyMapRow {
    WORD First, Last; // a range of codes; the keypad keys follow the digits in order
    TModeButton *TfCVMain::*Field;
    bool PressedLook;
};

TModeButton *TfCVMain::*const kDigitKeys[10] = {
    &TfCVMain::Zero, &TfCVMain::One, &TfCVMain::Two,   &TfCVMain::Three, &TfCVMain::Four,
    &TfCVMain::Five, &TfCVMain::Six, &TfCVMain::Seven, &TfCVMain::Eight, &TfCVMain::Nine,
};

const TKeyMapRow kKeyboardMap[] = {
    {VK_RETURN, VK_RETURN, &TfCVMain::Enter, true},
    {VK_PAUSE, VK_PAUSE, &TfCVMain::Root, true},
    {VK_PRIOR, VK_PRIOR, &TfCVMain::TAN, true},
    {VK_NEXT, VK_NEXT, &TfCVMain::Exp, true},
    {VK_END, VK_END, &TfCVMain::Neg, true},
    {VK_HOME, VK_HOME, &TfCVMain::COS, true},
    {VK_LEFT, VK_LEFT, &TfCVMain::Store, true},
    {VK_UP, VK_UP, &TfCVMain::Exchange, true},
    {VK_RIGHT, VK_RIGHT, &TfCVMain::Recall, true},
    {VK_DOWN, VK_DOWN, &TfCVMain::PopOff, true},
    {VK_INSERT, VK_INSERT, &TfCVMain::SIN, true},
    {VK_DELETE, VK_DELETE, &TfCVMain::Ln, true},
    {'0', '9', nullptr, true},               // main-row digits
    {VK_NUMPAD0, VK_NUMPAD9, nullptr, true}, // numeric keypad digits
    {VK_MULTIPLY, VK_MULTIPLY, &TfCVMain::Multiply, true},
    {VK_ADD, VK_ADD, &TfCVMain::Add, true},
    {VK_SUBTRACT, VK_SUBTRACT, &TfCVMain::Subtract, true},
    {VK_DECIMAL, VK_DECIMAL, &TfCVMain::Decimal, true},
    {VK_DIVIDE, VK_DIVIDE, &TfCVMain::Divide, true},
    {VK_F12, VK_F12, &TfCVMain::NumLock, false},
    {VK_NUMLOCK, VK_NUMLOCK, &TfCVMain::NumLock, true},
    {VK_SCROLL, VK_SCROLL, &TfCVMain::Inverse, true},
    {VK_OEM_5, VK_OEM_5, &TfCVMain::Log, true}, // the backslash key
};

const TKeyMapRow *FindKeyMapRow(WORD key) {
    for (const TKeyMapRow &row : kKeyboardMap)
        if (key >= row.First && key <= row.Last)
            return &row;
    return nullptr;
}

// The main keyboard's operator keys stand for the numeric keypad's, each test looking at
// the code as the one before left it.
WORD TranslateOperatorKey(WORD key, TShiftState shift) {
    const bool shifted = (shift & ssShift) != 0;
    if (key == VK_OEM_PLUS && shifted)
        key = VK_ADD;
    if (key == VK_OEM_MINUS && !shifted)
        key = VK_SUBTRACT;
    if (key == '8' && shifted)
        key = VK_MULTIPLY;
    if (key == VK_OEM_2 && !shifted)
        key = VK_DIVIDE;
    if (key == VK_OEM_PERIOD && !shifted)
        key = VK_DECIMAL;
    return key;
}

// Marks the key events that SetNumLock makes, so that the window does not take them as the
// user's Num Lock key (which would switch the keypad's faces straight back).
constexpr ULONG_PTR kSyntheticKeyTag = 0x43564E4C;

// Brings the keyboard's Num Lock toggle to the wanted state by a synthetic key press.
void SetNumLock(bool on) {
    BYTE state[256];
    if (!GetKeyboardState(state))
        return;
    if (static_cast<bool>(state[VK_NUMLOCK] & 1) == on)
        return;
    keybd_event(VK_NUMLOCK, 0, KEYEVENTF_EXTENDEDKEY, kSyntheticKeyTag);
    keybd_event(VK_NUMLOCK, 0, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, kSyntheticKeyTag);
    keybd_event(0, 0, 0, kSyntheticKeyTag);
}

} // namespace

TfCVMain::TfCVMain(TComponent *owner) : TForm(owner) {
    EnsureFontFamily("OCR A Extended", "OCRAFONT");
    PlayProgramSound = [] { sndPlaySoundA("Sound", SND_ASYNC); };
    CreateControls();
    SetCaption(AppTitle);
    ForceClose = false;
    AboutShowing = false;
    LoadSettings();
    ApplyCheckedSize();
    if (!Hidden)
        Show();
    // The help file lies beside the program and bears its name.
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    String program(path, n);
    Application->HelpFile = (program.size() >= 4 ? program.substr(0, program.size() - 4) : program) + ".hlp";

    TrayData.cbSize = NOTIFYICONDATAA_V1_SIZE;
    TrayData.hWnd = Handle();
    TrayData.uID = 1;
    TrayData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TrayData.uCallbackMessage = WM_TRAYNOTIFY;
    TrayData.hIcon = Application->Icon();
    lstrcpynA(TrayData.szTip, AppTitle, 64);
    if (TrayIcon)
        Shell_NotifyIconA(NIM_ADD, &TrayData);
    Application->OnException = [this](TObject *sender, const Exception &e) { AppException(sender, e); };
}

TfCVMain::~TfCVMain() {
    if (Application)
        Application->OnException = nullptr;
    SaveSettings();
    if (TrayIcon)
        Shell_NotifyIconA(NIM_DELETE, &TrayData);
    if (fCVMain == this)
        fCVMain = nullptr;
}

void TfCVMain::CreateControls() {
    Font.Name = "MS Sans Serif";
    Font.Height = 11;
    SetPosition(204, 109);
    SetClientSize(321, 233);
    KeyPreview = true;
    OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnKeyUp = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyUp(s, key, shift); };
    OnClick = [this](TObject *s) { HandleAboutClick(s); };
    OnCloseQuery = [this](TObject *s, bool &canClose) { FormCloseQuery(s, canClose); };

    Image = new TImage(this);
    Image->Name = "Image";
    Image->AutoSize = true;
    Image->Picture()->LoadFromResourceName(Application->Instance(), "BACKGROUND");
    Image->SetBounds(0, 0, 321, 233);
    Image->PictureChanged();
    Image->OnClick = OnClick;
    Image->SetParent(this);

    Bevel1 = new TBevel(this);
    Bevel1->Name = "Bevel1";
    Bevel1->SetBounds(8, 8, 129, 217);
    Bevel1->SetParent(this);
    Bevel2 = new TBevel(this);
    Bevel2->Name = "Bevel2";
    Bevel2->SetBounds(144, 56, 169, 169);
    Bevel2->SetParent(this);

    for (const TKeyRow &row : kKeys) {
        auto *key = new TModeButton(this);
        key->Name = row.Name;
        key->SetBounds(row.Left, row.Top, row.Width, row.Height);
        TBitmap strip;
        strip.LoadFromResourceName(Application->Instance(), row.Strip);
        key->SetGlyph(&strip);
        key->SetGlyphNum(row.Faces);
        key->SetCurrentGlyph(1);
        key->OnClick = [this](TObject *s) { HandleButtonClick(s); };
        key->SetParent(this);
        this->*row.Field = key;
    }
    for (int i = 0; i < 15; ++i)
        twoFace_[i] = this->*kTwoFaceButtons[i];

    StackWindow = new TStackWindow(this);
    StackWindow->Name = "StackWindow";
    StackWindow->SetBounds(144, 8, 169, 41);
    StackWindow->Color = TStackWindow::DefaultColor;
    StackWindow->Font.Name = "OCR A Extended";
    StackWindow->Font.Color = clWhite;
    StackWindow->Font.Height = 16;
    StackWindow->SetParent(this);

    for (const TLabelRow &row : kAboutLabels) {
        auto *label = new TLabel(this);
        label->Name = row.Name;
        label->Caption = row.Text;
        label->Font.Name = row.FontName;
        label->Font.Height = 19;
        label->Font.Color = row.Color;
        label->Transparent = true;
        label->SetBounds(row.Left, row.Top, row.Width, row.Height);
        label->SetVisible(false);
        label->OnClick = OnClick;
        label->SetParent(this);
        this->*row.Field = label;
    }

    PopupMenu = new TPopupMenu(this);
    for (const TMenuRow &row : kPopupItems) {
        auto *item = new TMenuItem(this);
        item->Name = row.Name;
        item->Caption = row.Caption;
        item->GroupIndex = row.Group;
        item->RadioItem = row.Radio;
        item->ShortCut = row.Shortcut;
        if (row.Handler)
            item->OnClick = [this, h = row.Handler](TObject *s) { (this->*h)(s); };
        PopupMenu->Items()->Add(item);
        this->*row.Field = item;
    }
    Large->SetChecked(true);

    TrayPopup = new TPopupMenu(this);
    for (const TMenuRow &row : kTrayItems) {
        auto *item = new TMenuItem(this);
        item->Name = row.Name;
        item->Caption = row.Caption;
        if (row.Handler)
            item->OnClick = [this, h = row.Handler](TObject *s) { (this->*h)(s); };
        TrayPopup->Items()->Add(item);
        this->*row.Field = item;
    }
    Restore->Default = true;

    AboutTimer = new TTimer(this);
    AboutTimer->SetEnabled(false);
    AboutTimer->SetInterval(1000);
    AboutTimer->OnTimer = [this](TObject *s) { AboutTimerTimer(s); };
}

// The uninstall entry is brought up to date at every start.
void TfCVMain::RegisterUninstall() { ::RegisterUninstall(ProgramPath()); }

namespace {

// A stored value as an extended number; values beyond a double's range are stored as
// the infinity of their sign.
double ToStoredDouble(long double v) {
    if (v > DBL_MAX)
        return HUGE_VAL;
    if (v < -DBL_MAX)
        return -HUGE_VAL;
    return static_cast<double>(v);
}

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

} // namespace

// Reads every setting in its order; a missing value takes its default. A value stored with
// the wrong type or size is reported (once, with the others) and also takes its default, so
// that the next exit writes it correctly.
void TfCVMain::LoadSettings() {
    RegisterUninstall();
    TRegistry reg(HKEY_CURRENT_USER);
    reg.OpenKey(SettingsKey, true);
    String problems;
    auto value = [&](const char *name, auto read, auto fallback) {
        if (!reg.ValueExists(name))
            return fallback();
        try {
            read(name);
        } catch (const ERegistryException &e) {
            problems += (problems.empty() ? "" : "\n") + e.Message;
            fallback();
        }
    };
    auto integer = [&](const char *name, int def, auto apply) {
        value(name, [&](const char *n) { apply(reg.ReadInteger(n)); }, [&] { apply(def); });
    };
    auto boolean = [&](const char *name, bool def, auto apply) {
        value(name, [&](const char *n) { apply(reg.ReadBool(n)); }, [&] { apply(def); });
    };
    TStackWindow *sw = StackWindow;

    int left = 0, top = 0;
    integer("Left", 0, [&](int v) { left = v; });
    integer("Top", 0, [&](int v) { top = v; });
    if (!OnSomeMonitor(left, top, Width(), Height()))
        left = top = 0;
    SetPosition(left, top);
    boolean("OnTop", false, [&](bool v) {
        if (v)
            OnTopClick(this);
    });
    Small->SetChecked(false);
    Medium->SetChecked(false);
    Large->SetChecked(false);
    // The sizes form a radio group: the last ticked wins; none ticked is possible.
    boolean("Small", false, [&](bool v) { Small->SetChecked(v); });
    boolean("Medium", false, [&](bool v) { Medium->SetChecked(v); });
    boolean("Large", true, [&](bool v) { Large->SetChecked(v); });
    boolean("FixedOn", true, [&](bool v) { sw->FixedOn = v; });
    boolean("CommasOn", true, [&](bool v) { sw->CommasOn = v; });
    boolean("TrailOn", true, [&](bool v) { sw->TrailOn = v; });
    boolean("AllExpOn", false, [&](bool v) { sw->AllExpOn = v; });
    integer("Base", 10, [&](int v) { sw->Base = v; });
    integer("Decs", 4, [&](int v) { sw->Decs = v; });
    integer("bsZ", 1, [&](int v) { sw->bsZ = v; });
    integer("Angles", 1, [&](int v) { sw->SetAngles(v); });
    integer("Notation", 3, [&](int v) { sw->Notation = v; });
    boolean("StartUp", false, [&](bool v) { StartUp = v; });
    boolean("Hidden", false, [&](bool v) { Hidden = v; });
    boolean("TrayIcon", true, [&](bool v) { TrayIcon = v; });
    for (int level = 9; level >= 0; --level) {
        String name = "Stack" + std::to_string(level);
        value(name.c_str(), [&](const char *n) { sw->Stack->Push(reg.ReadFloat(n)); },
              [&] { sw->Stack->Push(0.0L); });
    }
    for (int slot = 1; slot <= 9; ++slot) {
        String name = "MValue" + std::to_string(slot);
        value(name.c_str(), [&](const char *n) { MValue[slot - 1] = reg.ReadFloat(n); },
              [&] { MValue[slot - 1] = 0.0L; });
    }
    for (int slot = 1; slot <= 9; ++slot) {
        String name = "MKey" + std::to_string(slot);
        integer(name.c_str(), 0, [&](int v) { MKey[slot - 1] = static_cast<signed char>(v & 0xFF); });
    }
    auto nothing = [] {};
    value("BackColor", [&](const char *n) { sw->Color = reg.ReadInteger(n); }, nothing);
    value("FontName", [&](const char *n) { sw->Font.Name = reg.ReadString(n); }, nothing);
    value("FontSize", [&](const char *n) { sw->Font.SetSize(reg.ReadInteger(n)); }, nothing);
    value("FontColor", [&](const char *n) { sw->Font.Color = reg.ReadInteger(n); }, nothing);
    boolean("Background", ScreenColorDepth() >= 16, [&](bool v) { Image->SetVisible(v); });
    reg.CloseKey();

    if (!problems.empty())
        MessageBoxA(nullptr, problems.c_str(), AppTitle, MB_OK | MB_ICONSTOP);
}

// Writes every setting in its order. The stack is popped ten times, so this runs only as
// the window goes. A value that cannot be written does not keep the others from it.
void TfCVMain::SaveSettings() {
    TRegistry reg(HKEY_CURRENT_USER);
    reg.OpenKey(SettingsKey, true);
    String problem;
    auto write = [&](auto &&action) {
        try {
            action();
        } catch (const ERegistryException &e) {
            if (problem.empty())
                problem = e.Message;
        }
    };
    TStackWindow *sw = StackWindow;
    const POINT place = NormalPosition(Handle());
    write([&] { reg.WriteInteger("Left", place.x); });
    write([&] { reg.WriteInteger("Top", place.y); });
    write([&] { reg.WriteBool("OnTop", OnTop->Checked()); });
    write([&] { reg.WriteBool("Small", Small->Checked()); });
    write([&] { reg.WriteBool("Medium", Medium->Checked()); });
    write([&] { reg.WriteBool("Large", Large->Checked()); });
    write([&] { reg.WriteBool("FixedOn", sw->FixedOn); });
    write([&] { reg.WriteBool("CommasOn", sw->CommasOn); });
    write([&] { reg.WriteBool("TrailOn", sw->TrailOn); });
    write([&] { reg.WriteBool("AllExpOn", sw->AllExpOn); });
    write([&] { reg.WriteInteger("Decs", sw->Decs); });
    write([&] { reg.WriteInteger("bsZ", sw->bsZ); });
    write([&] { reg.WriteInteger("Base", sw->Base); });
    write([&] { reg.WriteInteger("Angles", sw->Angles); });
    write([&] { reg.WriteInteger("Notation", sw->Notation); });
    write([&] { reg.WriteBool("StartUp", StartUp); });
    write([&] { reg.WriteBool("Hidden", Hidden); });
    write([&] { reg.WriteBool("TrayIcon", TrayIcon); });
    for (int level = 0; level <= 9; ++level) {
        double v = ToStoredDouble(sw->Stack->Pop());
        write([&] { reg.WriteFloat("Stack" + std::to_string(level), v); });
    }
    for (int slot = 1; slot <= 9; ++slot)
        write([&] { reg.WriteFloat("MValue" + std::to_string(slot), ToStoredDouble(MValue[slot - 1])); });
    for (int slot = 1; slot <= 9; ++slot)
        write([&] { reg.WriteInteger("MKey" + std::to_string(slot), MKey[slot - 1]); });
    write([&] { reg.WriteInteger("BackColor", sw->Color); });
    write([&] { reg.WriteString("FontName", sw->Font.Name); });
    write([&] { reg.WriteInteger("FontSize", sw->Font.Size()); });
    write([&] { reg.WriteInteger("FontColor", sw->Font.Color); });
    write([&] { reg.WriteBool("Background", Image->Visible()); });
    reg.CloseKey();
    if (!problem.empty())
        MessageBoxA(nullptr, problem.c_str(), AppTitle, MB_OK | MB_ICONSTOP);
}

void TfCVMain::AppException(TObject *, const Exception &e) {
    StackWindow->ResetInput();
    StackWindow->Redraw();
    // The error box takes the release of the key or the mouse button that led here: no key may
    // stay drawn pressed or wait for that release.
    for (const TKeyRow &row : kKeys)
        (this->*row.Field)->CancelPress();
    if (NumLock->CurrentGlyph() == kNumLockLit) {
        NumLock->SetDown(false);
        SetKeypadFaces(1, 1);
    }
    MessageDlg(e.Message, TMsgDlgType::mtError, mbOK, 0);
}

// ---- Keypad ----

void TfCVMain::HandleButtonClick(TObject *sender) {
    auto *key = dynamic_cast<TModeButton *>(sender);
    if (!key)
        return;
    const bool firstFace = key->CurrentGlyph() == 1;
    for (const TKeyAction &action : kActions) {
        if (this->*action.Field != key)
            continue;
        const TCommand command = firstFace ? action.First : action.Second;
        switch (command) {
        case TCommand::Code:
            StackWindow->SendKey(firstFace ? action.FirstCode : action.SecondCode);
            break;
        case TCommand::StoreMemory:
            StoreMemory();
            break;
        case TCommand::RecallMemory:
            RecallMemory();
            break;
        case TCommand::OnTop:
            OnTopClick(key);
            break;
        case TCommand::CycleSize:
            CycleSize();
            break;
        case TCommand::Options:
            OptionsClick(key);
            break;
        case TCommand::About:
            AboutClick(key);
            break;
        case TCommand::Help:
            HelpClick(key);
            break;
        case TCommand::None:
            break;
        }
        break;
    }
    if (key == NumLock || !firstFace)
        SwitchKeypadMode();
}

void TfCVMain::SwitchKeypadMode() {
    SetNumLock(true);
    if (NumLock->CurrentGlyph() == kNumLockFirst)
        SetKeypadFaces(2, kNumLockLit);
    else
        SetKeypadFaces(1, kNumLockFirst);
}

void TfCVMain::SetKeypadFaces(int face, int numLockFace) {
    for (TModeButton *key : twoFace_)
        key->SetCurrentGlyph(face);
    NumLock->SetCurrentGlyph(numLockFace);
}

TModeButton *TfCVMain::KeypadKeyFor(WORD key) const {
    const TKeyMapRow *row = FindKeyMapRow(key);
    if (!row)
        return nullptr;
    if (!row->Field) // a digit row: the keys follow the codes
        return this->*kDigitKeys[key - row->First];
    return this->*row->Field;
}

void TfCVMain::PressKeyButton(WORD key) {
    const TKeyMapRow *row = FindKeyMapRow(key);
    if (row && row->PressedLook)
        KeypadKeyFor(key)->SetDown(true);
}

void TfCVMain::ReleaseKeyButton(WORD key) {
    const TKeyMapRow *row = FindKeyMapRow(key);
    if (row && row->PressedLook)
        KeypadKeyFor(key)->SetDown(false);
}

void TfCVMain::FormKeyDown(TObject *, WORD &key, TShiftState shift) {
    if (AboutShowing) {
        EndAbout();
        return;
    }
    PressKeyButton(key);
    const int base = StackWindow->Base;
    if (base == 16 && key >= 'A' && key <= 'F') {
        StackWindow->SendKey(kcDigitA + (key - 'A'));
        return;
    }
    if (base == 8 && (key == '8' || key == '9')) {
        MessageBeep(MB_OK);
        return;
    }
    if (key == VK_BACK)
        StackWindow->SendKey(kcBackspace);
    key = TranslateOperatorKey(key, shift);
    if (TModeButton *button = KeypadKeyFor(key)) {
        HandleButtonClick(button);
        return;
    }
    // Memory quick keys: every slot whose letter matches pushes its value, lowest first.
    for (int slot = 0; slot < 9; ++slot)
        if (MKey[slot] != 0 && key == static_cast<WORD>(MKey[slot]))
            StackWindow->PushOver(MValue[slot]);
}

void TfCVMain::FormKeyUp(TObject *, WORD &key, TShiftState) { ReleaseKeyButton(key); }

// ---- Sizes, on-top, about, help ----

void TfCVMain::ApplySize(const TSizeRow &size) {
    SetClientHeight(size.ClientHeight);
    SetClientWidth(size.ClientWidth);
    StackWindow->SetLeft(size.DisplayLeft);
    StackWindow->SetHeight(size.DisplayHeight);
    ShowKeypad(size.Keypad);
}

void TfCVMain::SmallClick(TObject *) {
    PlayProgramSound();
    Small->SetChecked(true);
    ApplySize(kSmall);
}

void TfCVMain::MediumClick(TObject *) {
    PlayProgramSound();
    Medium->SetChecked(true);
    ApplySize(kMedium);
}

void TfCVMain::LargeClick(TObject *) {
    PlayProgramSound();
    Large->SetChecked(true);
    ApplySize(kLarge);
}

void TfCVMain::ApplyCheckedSize() {
    if (Small->Checked())
        SmallClick(this);
    else if (Medium->Checked())
        MediumClick(this);
    else
        LargeClick(this);
}

void TfCVMain::CycleSize() {
    if (Small->Checked())
        LargeClick(this);
    else if (Medium->Checked())
        SmallClick(this);
    else if (Large->Checked())
        MediumClick(this);
}

void TfCVMain::ShowKeypad(bool visible) {
    for (const TKeyRow &row : kKeys)
        (this->*row.Field)->SetVisible(visible);
    Bevel1->SetVisible(visible);
    Bevel2->SetVisible(visible);
}

void TfCVMain::OnTopClick(TObject *) {
    OnTop->SetChecked(!OnTop->Checked());
    // Only the band changes: activating here would activate a window that is still hidden at the
    // start, which then gets no keys under Wine. Showing the window activates it.
    SetWindowPos(Handle(), OnTop->Checked() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TfCVMain::IsTopmost() const {
    return (GetWindowLongA(wnd_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void TfCVMain::AboutClick(TObject *) {
    SetClientHeight(kLarge.ClientHeight);
    SetClientWidth(kLarge.ClientWidth);
    ShowKeypad(false);
    StackWindow->Hide();
    PopupMenu->AutoPopup = false;
    AboutShowing = true;
    AboutTimer->SetEnabled(true);
    AboutStep = 0;
}

void TfCVMain::AboutTimerTimer(TObject *) {
    switch (AboutStep) {
    case 0:
        AboutL1->Show();
        AboutL1b->Show();
        break;
    case 1:
        AboutL2->Show();
        AboutL2b->Show();
        break;
    case 2:
        AboutL3->Show();
        AboutL3b->Show();
        AboutTimer->SetEnabled(false);
        break;
    }
    PlayProgramSound();
    AboutStep = (AboutStep + 1) % 3;
}

void TfCVMain::EndAbout() {
    for (TLabel *label : {AboutL1, AboutL1b, AboutL2, AboutL2b, AboutL3, AboutL3b})
        label->Hide();
    ApplyCheckedSize();
    StackWindow->Show();
    PopupMenu->AutoPopup = true;
    AboutShowing = false;
    AboutTimer->SetEnabled(false);
    AboutStep = 0;
}

void TfCVMain::HandleAboutClick(TObject *) {
    if (AboutShowing)
        EndAbout();
}

void TfCVMain::HelpClick(TObject *) { Application->HelpJump("Contents"); }

// ---- Memory and options: their dialogs come later ----

void TfCVMain::StoreMemory() {}
void TfCVMain::RecallMemory() {}
void TfCVMain::OptionsClick(TObject *) {}

// ---- Clipboard ----

namespace {

char LocaleCharacter(LCTYPE what, char fallback) {
    char text[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, what, text, sizeof text) > 1 && text[0])
        return text[0];
    return fallback;
}

} // namespace

void TfCVMain::CopyClick(TObject *) {
    SetClipboardText(FormatClipboardNumber(StackWindow->Stack->Peek(0), LocaleCharacter(LOCALE_SDECIMAL, '.')),
                     Handle());
}

void TfCVMain::PasteClick(TObject *) {
    StackWindow->PushOver(ParsePastedNumber(ClipboardText(), LocaleCharacter(LOCALE_SDECIMAL, '.'),
                                            LocaleCharacter(LOCALE_STHOUSAND, ',')));
}

// ---- Tray icon and closing ----

void TfCVMain::TrayMessage(LPARAM mouseEvent) {
    switch (mouseEvent) {
    case WM_MOUSEMOVE: {
        String tip = "Corvane [" + StackWindow->FormatNumber(StackWindow->Stack->Peek(0)) + "]";
        if (tip != TrayData.szTip) {
            lstrcpynA(TrayData.szTip, tip.c_str(), 64);
            Shell_NotifyIconA(NIM_MODIFY, &TrayData);
        }
        break;
    }
    case WM_LBUTTONDBLCLK:
        RestoreClick(this);
        break;
    case WM_RBUTTONUP: {
        POINT pt;
        GetCursorPos(&pt);
        SetForegroundWindow(Handle());
        TrayPopup->Popup(pt.x, pt.y);
        PostMessageA(Handle(), WM_NULL, 0, 0); // lets the menu close when the user clicks elsewhere
        break;
    }
    default:
        break;
    }
}

void TfCVMain::RestoreClick(TObject *) {
    if (IsIconic(Handle()))
        ShowWindow(Handle(), SW_RESTORE);
    if (!IsWindowVisible(Handle()))
        Show();
    SetForegroundWindow(Handle());
}

void TfCVMain::ExitClick(TObject *) {
    ForceClose = true;
    Close();
}

// With the tray icon on, closing only hides the window (and with it its taskbar button).
void TfCVMain::FormCloseQuery(TObject *, bool &canClose) {
    if (TrayIcon && !ForceClose) {
        canClose = false;
        Hide();
    }
}

LRESULT TfCVMain::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A new taskbar (Explorer started again) knows no icons: the tray icon is added once more.
    static const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    if (msg == taskbarCreated && taskbarCreated != 0) {
        if (TrayIcon)
            Shell_NotifyIconA(NIM_ADD, &TrayData);
        return 0;
    }
    switch (msg) {
    case WM_TRAYNOTIFY:
        TrayMessage(lParam);
        return 0;
    case WM_QUERYENDSESSION:
        ForceClose = true; // the close that ends the session is not refused
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (GetMessageExtraInfo() == static_cast<LPARAM>(kSyntheticKeyTag))
            return 0; // our own Num Lock press: the toggle changes, the keypad does not
        break;
    }
    return TForm::WndProc(msg, wParam, lParam);
}
