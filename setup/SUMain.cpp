#include "SUMain.h"

#include "../components/QorMisc.h"
#include "../toolkit/ScaledBitmaps.h"

#include <shellapi.h>

#include <initializer_list>

const char *const SetupTitle = "Velmora Calulator Install";
TfrmSetup *frmSetup = nullptr;

const TInstallStep InstallSteps[4] = {
    {"Sound.wav", 0.25},
    {"Corvane.hlp", 0.5},
    {"readme.txt", 0.75},
    {"Corvane.exe", 1},
};

namespace {

constexpr const char *kCaption = "Corvane Setup";
constexpr const char *kLinkName = "Velmora Calculator.lnk";
constexpr short kDesktop = 0;
constexpr TColor kNavy = 0x800000;

// A label whose text is centred and wrapped at word boundaries within its width.
class TWrappedLabel : public TLabel {
public:
    using TLabel::TLabel;
    void Paint() override {
        TCanvas *c = Canvas();
        if (!Transparent) {
            c->Brush.Color = Color;
            c->Brush.Style = TBrushStyle::bsSolid;
            c->FillRect(ClientRect());
        }
        TGdiHandle<HFONT> font(CreateFontHandle(Font));
        TSelection selected(c->Handle(), font.get());
        SetBkMode(c->Handle(), TRANSPARENT);
        SetTextColor(c->Handle(), ColorToRGB(Font.Color));
        RECT r = ClientRect().ToRECT();
        DrawTextA(c->Handle(), Caption.c_str(), static_cast<int>(Caption.size()), &r, DT_CENTER | DT_WORDBREAK);
    }
};

TFont MakeFont(const char *name, int height, TColor color, bool bold = false) {
    TFont font;
    font.Name = name;
    font.Height = height;
    font.Color = color;
    font.Bold = bold;
    return font;
}

// A label as wide and as high as its text: the title is as long as its font makes it.
void FitToText(TLabel *label) {
    TWindowDc screen(nullptr);
    TGdiHandle<HFONT> font(CreateFontHandle(label->Font));
    TSelection selected(screen.get(), font.get());
    SIZE extent{};
    GetTextExtentPoint32A(screen.get(), label->Caption.c_str(), static_cast<int>(label->Caption.size()), &extent);
    label->SetBounds(label->Left(), label->Top(), extent.cx, extent.cy);
}

// A wrapped label as high as its lines at its font, where they need more than its design gives them (a
// font asked for at a scaled height may come a little larger, as a bitmap font of fixed sizes does).
void FitLines(TLabel *label) {
    TWindowDc screen(nullptr);
    TGdiHandle<HFONT> font(CreateFontHandle(label->Font));
    TSelection selected(screen.get(), font.get());
    RECT r{0, 0, label->Width(), 0};
    DrawTextA(screen.get(), label->Caption.c_str(), static_cast<int>(label->Caption.size()), &r,
              DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
    if (r.bottom > label->Height())
        label->SetHeight(r.bottom);
}

// The folder that holds this program (its path cut at the last backslash).
String ProgramFolder() {
    std::vector<char> path(32768);
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    String program(path.data(), n < path.size() ? n : 0);
    const std::size_t slash = program.find_last_of('\\');
    return slash == String::npos ? String() : program.substr(0, slash);
}

String FilePath(const String &folder, const char *name) {
    return folder + "\\" + name;
}

// The full path a path stands for (a relative one is taken from the current folder); its length
// tells whether it fits. Empty when the system cannot form it at all.
String FullPath(const String &path) {
    std::vector<char> full(32768);
    const DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    return n > 0 && n < full.size() ? String(full.data(), n) : String();
}

// The gauge draws each level at once; a look at the queue (nothing is taken from it) lets the system
// put what was drawn on the screen, and shows that the window still answers while a copy takes long.
void LetTheScreenFollow() {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// A copy keeps its source's attributes: from a read-only medium or download it would be read-only,
// and then neither replaced by the next installation nor deleted by the uninstall.
void ClearReadOnly(const String &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

void OpenHidden(const String &program) {
    ShellExecuteA(nullptr, "open", program.c_str(), "", "", SW_HIDE);
}

} // namespace

// ---- The form's controls ----

void TfrmSetup::CreateControls() {
    SetCaption(kCaption);
    Style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN; // no system menu, so no title-bar buttons
    ExStyle = WS_EX_DLGMODALFRAME;

    Image1 = new TImage(this);
    Image1->Name = "Image1";
    Image1->SetParent(this);

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->Caption = "Velmora Calculator 1.2";
    Label1->Font = MakeFont("Times New Roman", 32, clWhite);
    Label1->Color = clBtnFace;
    Label1->SetParent(this);

    Label2 = new TWrappedLabel(this);
    Label2->Name = "Label2";
    Label2->Caption = "Which directory would you like to install Corvane to?";
    Label2->Font.Color = clBlack;
    Label2->SetParent(this);

    Bevel1 = new TBevel(this);
    Bevel1->Name = "Bevel1";
    Bevel1->SetParent(this);

    ToDir = new TEdit(this);
    ToDir->Name = "ToDir";
    ToDir->Font = MakeFont("Tahoma", 13, clBlack);
    ToDir->SetText("C:\\Program Files\\Corvane");
    ToDir->AccessibleLabel = Label2->Caption; // the question above the folder list names the field
    ToDir->TabOrder = 0;
    ToDir->SetParent(this);

    Go = new TButton(this);
    Go->Name = "Go";
    Go->SetCaption("Go!");
    Go->Font = MakeFont("MS Sans Serif", 13, clBlack, true);
    Go->Default = true;
    Go->TabOrder = 1;
    Go->OnClick = [this](TObject *sender) { GoClick(sender); };
    Go->SetParent(this);

    Cancel = new TButton(this);
    Cancel->Name = "Cancel";
    Cancel->SetCaption("&Cancel");
    Cancel->Cancel = true;
    Cancel->TabOrder = 2;
    Cancel->OnClick = [this](TObject *sender) { CancelClick(sender); };
    Cancel->SetParent(this);

    Panel1 = new TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->BevelInner = TBevelCut::bvLowered;
    Panel1->BevelOuter = TBevelCut::bvLowered;
    Panel1->Color = clWindow;
    Panel1->TabOrder = 3;
    Panel1->SetParent(this);

    Vial = new TVial(this);
    Vial->Name = "Vial";
    Vial->SetPerspective(0.2);
    Vial->SetLiquidColor(kNavy);
    Vial->SetPercentFilled(0);
    Vial->SetParent(Panel1);

    Directory = new TDirectoryListBox(this);
    Directory->Name = "Directory";
    Directory->TabOrder = 4;
    Directory->AccessibleLabel = "Folders";
    Directory->OnChange = [this](TObject *sender) { DirectoryChange(sender); };
    Directory->SetParent(this);

    Drive = new TDriveComboBox(this);
    Drive->Name = "Drive";
    Drive->TabOrder = 5;
    Drive->SetDirList(Directory);
    Drive->AccessibleLabel = "Drive";
    Drive->SetParent(this);

    LayOut();
    CenterOnScreen();
}

// Every place, size, font and picture of the window from its design at 96 DPI, at the window's scale.
void TfrmSetup::LayOut() {
    SetDesignClientSize(376, 279);
    const char *const controlFace = ControlFaceForDpi(Dpi());
    const struct {
        TControl *control;
        const char *face;
        int fontHeight;
    } fonts[] = {{Label1, "Times New Roman", 32}, {Label2, controlFace, 11}, {ToDir, "Tahoma", 13},
                 {Go, controlFace, 13},           {Cancel, controlFace, 11}, {Directory, controlFace, 11},
                 {Drive, controlFace, 11}};
    for (const auto &f : fonts) {
        f.control->Font.Name = f.face;
        f.control->Font.Height = Scaled(f.fontHeight);
    }
    for (TStdControl *control : std::initializer_list<TStdControl *>{ToDir, Go, Cancel, Drive})
        control->FontChanged();
    Directory->FontChanged();
    Directory->SetItemHeight(Scaled(16));
    // After the fonts: the selector's field takes the control's height again.
    const struct {
        TControl *control;
        int left, top, width, height;
    } places[] = {
        {Image1, 8, 80, 87, 100},    {Label1, 8, 8, 292, 36},        {Label2, 104, 48, 159, 26},
        {Bevel1, 104, 80, 161, 193}, {Directory, 112, 88, 145, 121}, {Drive, 112, 216, 145, 19},
        {ToDir, 112, 240, 145, 24},  {Go, 272, 216, 89, 25},         {Cancel, 272, 248, 89, 25},
        {Panel1, 272, 80, 89, 129},  {Vial, 16, 8, 57, 113}, // the gauge within the panel
    };
    for (const auto &p : places)
        Place(p.control, p.left, p.top, p.width, p.height);
    FitToText(Label1); // the title is as large as its text at its font
    FitLines(Label2);
    Label2->Invalidate();
    LoadPictureForDpi(*Image1->Picture(), TApplication::Instance(), "EMBLEM", Dpi(), 1, Scaled(87), Scaled(100));
    Image1->PictureChanged();
}

void TfrmSetup::ScaleChanged() {
    LayOut();
    // Made on a monitor of another scale than the system's, the window is centred at its new size; a
    // window that is shown goes where the system puts it.
    if (!HandleAllocated() || !IsWindowVisible(Handle()))
        CenterOnScreen();
}

TfrmSetup::TfrmSetup(TComponent *owner) : TForm(owner), SourceFolder(ProgramFolder()), StartProgram(OpenHidden) {
    OwnerWindow = Application ? Application->TaskbarWindow() : nullptr; // its button carries the title
    CreateControls();
    // Only a change of folder sets the target: started in "C:\" itself, the stored text stays.
    Directory->SetDirectory("C:\\");
    if (ScreenColorDepth() < 16)
        Image1->Hide();
}

// ---- Events ----

void TfrmSetup::DirectoryChange(TObject *) {
    const String folder = Directory->Directory();
    ToDir->SetText(!folder.empty() && folder.back() == '\\' ? folder + "Corvane" : folder + "\\Corvane");
}

void TfrmSetup::CancelClick(TObject *) {
    Close();
}

// Every source and target path must fit the limit; the first one that does not is named.
String TfrmSetup::PathProblem(const String &target) const {
    for (const TInstallStep &step : InstallSteps) {
        const struct {
            const String folder;
            const char *what;
        } places[] = {{target, "the folder to install to"}, {SourceFolder, "Setup's own folder"}};
        for (const auto &place : places) {
            const String full = FullPath(FilePath(place.folder, step.Name));
            if (full.empty() || full.size() > MaxInstallPath)
                return "The name of " + String(place.what) + " is too long:\n\n" + place.folder +
                       "\n\nWith the file names in it, a path may hold at most " + std::to_string(MaxInstallPath) +
                       " characters. Please choose a folder with a shorter name.";
        }
    }
    return String();
}

// The whole installation runs here, without returning to the message loop: the gauge's setter draws
// each level at once.
void TfrmSetup::GoClick(TObject *) {
    // A relative folder is taken from the current one, as the system takes it, and the field shows the
    // full path before anything is checked or made: the desktop shortcut must name the program whole.
    const String typed = ToDir->Text();
    const bool blank = typed.find_first_not_of(" \t") == String::npos;
    const String full = blank ? String() : FullPath(typed);
    const String target = full.empty() ? typed : full;
    if (target != typed)
        ToDir->SetText(target);
    const String problem = blank ? "Please type the folder to install Corvane to." : PathProblem(target);
    if (!problem.empty()) {
        MessageBoxA(Handle(), problem.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
        ToDir->SetFocus();
        SendMessageA(ToDir->Handle(), EM_SETSEL, 0, -1);
        return;
    }
    CreateDirectoryA(target.c_str(), nullptr); // an existing folder is no error
    failures_.clear();
    for (const TInstallStep &step : InstallSteps) {
        const String from = FilePath(SourceFolder, step.Name), to = FilePath(target, step.Name);
        ClearReadOnly(to); // an earlier copy that kept the attribute could not be replaced
        if (!CopyFileA(from.c_str(), to.c_str(), FALSE))
            failures_.push_back({step.Name, GetLastError()});
        else
            ClearReadOnly(to);
        Vial->SetPercentFilled(step.Level);
        LetTheScreenFollow();
    }
    // A program that was not copied is not started, nor is a shortcut made to it: an older copy that
    // may lie there is not what the user asked for.
    const String program = FilePath(target, InstallSteps[3].Name);
    const bool installed = failures_.empty() || failures_.back().Name != InstallSteps[3].Name;
    if (!failures_.empty())
        ReportFailures(target, installed);
    if (installed) {
        CreateShortcut(program.c_str(), kLinkName, kDesktop);
        if (StartProgram)
            StartProgram(program);
    }
    Close();
}

void TfrmSetup::ReportFailures(const String &target, bool installed) {
    String text = "Setup could not copy these files to " + target + ":\n";
    for (const TCopyFailure &failure : failures_)
        text += "\n" + failure.Name + ": " + SysErrorMessage(failure.Error);
    if (!installed)
        text += "\n\nCorvane has not been installed and is not started.";
    MessageBoxA(Handle(), text.c_str(), kCaption, MB_OK | MB_ICONERROR);
}
