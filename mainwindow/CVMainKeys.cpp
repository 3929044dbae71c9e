// The keypad and the keyboard: what each key does with each face, the keyboard map, the pressed
// look of held keys, the keypad's two faces and the memory quick keys.
#include "CVMain.h"
#include "CVMainParts.h"

namespace {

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
