#include "CVMain.h"
#include "CVMainParts.h"

#include "../components/Artwork.h"
#include "../toolkit/Dialogs.h"
#include "../toolkit/ScaledBitmaps.h"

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
    const char *FaceNames[3]; // each face's meaning in words, for a screen reader
    const char *Shortcut;     // the computer key that presses it
    const char *Legends[3];   // each face's legend as text, drawn in high contrast
};

const TKeyRow kKeys[] = {
    {&TfCVMain::Log, "Log", 16, 16, 33, 25, 2, "KEY_LOG", {"Common logarithm", "Ten to the power of X"}, "\\", {"LOG", "10^x"}},
    {&TfCVMain::Inverse, "Inverse", 56, 16, 33, 25, 2, "KEY_INVERSE", {"Reciprocal", "Y to the power of X"}, "Scroll Lock", {"1/x", "y^x"}},
    {&TfCVMain::Root, "Root", 96, 16, 33, 25, 2, "KEY_ROOT", {"Square root", "Square"}, "Pause", {"SQRT", "x^2"}},
    {&TfCVMain::SIN, "SIN", 16, 64, 33, 25, 2, "KEY_SIN", {"Sine", "Arc sine"}, "Insert", {"SIN", "ASIN"}},
    {&TfCVMain::COS, "COS", 56, 64, 33, 25, 2, "KEY_COS", {"Cosine", "Arc cosine"}, "Home", {"COS", "ACOS"}},
    {&TfCVMain::TAN, "TAN", 96, 64, 33, 25, 2, "KEY_TAN", {"Tangent", "Arc tangent"}, "Page Up", {"TAN", "ATAN"}},
    {&TfCVMain::Ln, "Ln", 16, 96, 33, 25, 2, "KEY_LN", {"Natural logarithm", "E to the power of X"}, "Delete", {"LN", "e^x"}},
    {&TfCVMain::Neg, "Neg", 56, 96, 33, 25, 2, "KEY_NEG", {"Change sign", "Pi"}, "End", {"+/-", "PI"}},
    {&TfCVMain::Exp, "Exp", 96, 96, 33, 25, 2, "KEY_EXP", {"Exponent", "Factorial"}, "Page Down", {"E", "N!"}},
    {&TfCVMain::Exchange, "Exchange", 56, 160, 33, 25, 2, "KEY_EXCHANGE", {"Exchange X and Y", "Last X"}, "Up", {"X<>Y", "LstX"}},
    {&TfCVMain::Store, "Store", 16, 192, 33, 25, 1, "KEY_STORE", {"Store to memory"}, "Left", {"STO"}},
    {&TfCVMain::PopOff, "PopOff", 56, 192, 33, 25, 1, "KEY_POPOFF", {"Drop X"}, "Down", {"DROP"}},
    {&TfCVMain::Recall, "Recall", 96, 192, 33, 25, 1, "KEY_RECALL", {"Recall from memory"}, "Right", {"RCL"}},
    {&TfCVMain::NumLock, "NumLock", 152, 64, 33, 25, 3, "KEY_NUMLOCK", {"Second functions", "Second functions", "First functions"}, "Num Lock", {"Num", "Num", "NUM"}},
    {&TfCVMain::Divide, "Divide", 192, 64, 33, 25, 2, "KEY_DIVIDE", {"Divide", "On top"}, "/", {"/", "TOP"}},
    {&TfCVMain::Multiply, "Multiply", 232, 64, 33, 25, 1, "KEY_MULTIPLY", {"Multiply"}, "*", {"*"}},
    {&TfCVMain::Subtract, "Subtract", 272, 64, 33, 25, 2, "KEY_SUBTRACT", {"Minus", "Window size"}, "-", {"-", "SIZE"}},
    {&TfCVMain::Seven, "Seven", 152, 96, 33, 25, 1, "KEY_SEVEN", {"Seven"}, "7", {"7"}},
    {&TfCVMain::Eight, "Eight", 192, 96, 33, 25, 1, "KEY_EIGHT", {"Eight"}, "8", {"8"}},
    {&TfCVMain::Nine, "Nine", 232, 96, 33, 25, 1, "KEY_NINE", {"Nine"}, "9", {"9"}},
    {&TfCVMain::Add, "Add", 272, 96, 33, 57, 2, "KEY_ADD", {"Plus", "Options"}, "+", {"+", "OPT"}},
    {&TfCVMain::Four, "Four", 152, 128, 33, 25, 1, "KEY_FOUR", {"Four"}, "4", {"4"}},
    {&TfCVMain::Five, "Five", 192, 128, 33, 25, 1, "KEY_FIVE", {"Five"}, "5", {"5"}},
    {&TfCVMain::Six, "Six", 232, 128, 33, 25, 1, "KEY_SIX", {"Six"}, "6", {"6"}},
    {&TfCVMain::Three, "Three", 232, 160, 33, 25, 1, "KEY_THREE", {"Three"}, "3", {"3"}},
    {&TfCVMain::Two, "Two", 192, 160, 33, 25, 1, "KEY_TWO", {"Two"}, "2", {"2"}},
    {&TfCVMain::One, "One", 152, 160, 33, 25, 1, "KEY_ONE", {"One"}, "1", {"1"}},
    {&TfCVMain::Enter, "Enter", 272, 160, 33, 57, 2, "KEY_ENTER", {"Enter", "About"}, "Enter", {"Enter", "About"}},
    {&TfCVMain::Zero, "Zero", 152, 192, 73, 25, 2, "KEY_ZERO", {"Zero", "Help"}, "0", {"0", "HELP"}},
    {&TfCVMain::Decimal, "Decimal", 232, 192, 33, 25, 1, "KEY_DECIMAL", {"Decimal point"}, ".", {"."}},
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

} // namespace

TfCVMain::TfCVMain(TComponent *owner) : TForm(owner) {
    EnsureFontFamily("OCR A Extended", "OCRAFONT");
    PlayProgramSound = [] { sndPlaySoundA("Sound", SND_ASYNC); };
    CreateControls();
    SetCaption(AppTitle);
    ForceClose = false;
    AboutShowing = false;
    LoadSettings();
    SettleSize(); // its sound comes once the window is up
    // A hidden start needs the tray icon to be reached again: without it the window is shown.
    if (!Hidden || !TrayIcon)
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
    TrayData.hIcon = TrayIconImage();
    lstrcpynA(TrayData.szTip, AppTitle, 64);
    if (TrayIcon)
        Shell_NotifyIconA(NIM_ADD, &TrayData);
    // The size's sound, started last: the system's sound thread starting up beside the window's
    // making and first paint made the window come up later.
    PlayProgramSound();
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
    SetPosition(204, 109);
    KeyPreview = true;
    OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnKeyUp = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyUp(s, key, shift); };
    OnClick = [this](TObject *s) { HandleAboutClick(s); };
    OnCloseQuery = [this](TObject *s, bool &canClose) { FormCloseQuery(s, canClose); };

    Image = new TImage(this);
    Image->Name = "Image";
    Image->Decorative = true;
    Image->OnClick = OnClick;
    Image->SetParent(this);

    Bevel1 = new TBevel(this);
    Bevel1->Name = "Bevel1";
    Bevel1->SetParent(this);
    Bevel2 = new TBevel(this);
    Bevel2->Name = "Bevel2";
    Bevel2->SetParent(this);

    for (const TKeyRow &row : kKeys) {
        auto *key = new TModeButton(this);
        key->Name = row.Name;
        key->SetGlyphNum(row.Faces);
        for (const char *face : row.FaceNames)
            if (face)
                key->FaceNames.push_back(face);
        key->Shortcut = row.Shortcut;
        for (const char *legend : row.Legends)
            if (legend)
                key->FaceLegends.push_back(legend);
        key->OnClick = [this](TObject *s) { HandleButtonClick(s); };
        key->SetParent(this);
        this->*row.Field = key;
    }
    for (int i = 0; i < 15; ++i)
        twoFace_[i] = this->*kTwoFaceButtons[i];

    StackWindow = new TStackWindow(this);
    StackWindow->Name = "StackWindow";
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
        label->Font.Color = row.Color;
        label->Transparent = true;
        label->SetVisible(false);
        label->OnClick = OnClick;
        label->SetParent(this);
        this->*row.Field = label;
    }
    LayOut();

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

// Every place, size, font and picture of the window from its design at 96 DPI, at the window's scale.
void TfCVMain::LayOut() {
    Font.Name = ControlFaceForDpi(Dpi());
    Font.Height = Scaled(11);
    LoadBackground();
    Place(Image, 0, 0, 321, 233);
    Place(Bevel1, 8, 8, 129, 217);
    Place(Bevel2, 144, 56, 169, 169);
    for (const TKeyRow &row : kKeys) {
        TModeButton *key = this->*row.Field;
        Place(key, row.Left, row.Top, row.Width, row.Height);
        LoadPictureForDpi(*key->Glyph(), Application->Instance(), row.Strip, Dpi(), row.Faces, key->Width(),
                          key->Height());
        key->Invalidate();
    }
    Place(StackWindow, 144, 8, 169, 41);
    for (const TLabelRow &row : kAboutLabels) {
        TLabel *label = this->*row.Field;
        label->Font.Height = Scaled(19);
        Place(label, row.Left, row.Top, row.Width, row.Height);
    }
}

// The background made for the window's scale: the packed picture at 100 %, kept for the screen and
// painted whole at every full paint; at another scale drawn as the window paints, only the part a paint
// needs, never kept whole (at 200 % the whole would be a megabyte of fresh memory at start).
void TfCVMain::LoadBackground() {
    TBitmap *picture = Image->Picture();
    if (Dpi() == 96) {
        Image->OnDrawPart = nullptr;
        background_.reset();
        picture->LoadFromResourceName(Application->Instance(), "BACKGROUND");
        picture->KeepForScreen();
    } else {
        picture->SetSize(0, 0);
        background_ = std::make_unique<TWindowBackground>(static_cast<int>(Dpi()));
        Image->OnDrawPart = [this](TObject *, HDC dc, const RECT &part) { background_->Draw(dc, part); };
    }
    Image->PictureChanged();
}

void TfCVMain::ScaleChanged() {
    LayOut();
    if (AboutShowing) {
        SetDesignClientSize(kLarge.ClientWidth, kLarge.ClientHeight);
        ShowKeypad(false);
    } else {
        ApplySize(CheckedSize());
    }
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

// ---- Sizes, on-top, about, help ----

void TfCVMain::ApplySize(const TSizeRow &size) {
    SetDesignClientSize(size.ClientWidth, size.ClientHeight);
    Place(StackWindow, size.DisplayLeft, 8, 169, size.DisplayHeight);
    ShowKeypad(size.Keypad);
}

const TSizeRow &TfCVMain::CheckedSize() const {
    return Small->Checked() ? kSmall : Medium->Checked() ? kMedium : kLarge;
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
    PlayProgramSound();
    SettleSize();
}

// The checked size, or the large one where none is checked, checked and applied.
void TfCVMain::SettleSize() {
    TMenuItem *size = Small->Checked() ? Small : Medium->Checked() ? Medium : Large;
    size->SetChecked(true);
    ApplySize(CheckedSize());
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
    SetDesignClientSize(kLarge.ClientWidth, kLarge.ClientHeight);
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
