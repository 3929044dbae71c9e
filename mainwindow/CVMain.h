#pragma once
// The calculator's main window: stack display, thirty keypad keys, context and tray menus,
// the about animation, and the application-wide exception handler.
#include "../components/Artwork.h"
#include "../components/ModeBtn.h"
#include "../engine/StackWindow.h"
#include "../toolkit/ExtCtrls.h"
#include "../toolkit/Forms.h"
#include "../toolkit/Menus.h"

#include <shellapi.h>

#include <memory>

class TfOptions;

constexpr UINT WM_TRAYNOTIFY = WM_APP + 100;
extern const char *const AppTitle;    // "Velmora Calculator"
extern const char *const SettingsKey; // under HKEY_CURRENT_USER

// A window size: client area, the display's left edge and height, and the keypad.
struct TSizeRow {
    int ClientWidth, ClientHeight, DisplayLeft, DisplayHeight;
    bool Keypad;
};

class TfCVMain : public TForm {
public:
    explicit TfCVMain(TComponent *owner);
    ~TfCVMain() override;

    // Controls, in declaration order.
    TBevel *Bevel1 = nullptr;
    TBevel *Bevel2 = nullptr;
    TModeButton *Log = nullptr, *Inverse = nullptr, *Root = nullptr, *SIN = nullptr, *COS = nullptr, *TAN = nullptr,
                *Ln = nullptr, *Neg = nullptr, *Exp = nullptr, *Exchange = nullptr, *Store = nullptr,
                *PopOff = nullptr, *Recall = nullptr, *NumLock = nullptr, *Divide = nullptr, *Multiply = nullptr,
                *Subtract = nullptr, *Seven = nullptr, *Eight = nullptr, *Nine = nullptr, *Add = nullptr,
                *Four = nullptr, *Five = nullptr, *Six = nullptr, *Three = nullptr, *Two = nullptr, *One = nullptr,
                *Enter = nullptr, *Zero = nullptr, *Decimal = nullptr;
    // PopupMenu (the context menu) is the form's inherited PopupMenu property.
    TMenuItem *OnTop = nullptr, *N1 = nullptr, *Small = nullptr, *Medium = nullptr, *Large = nullptr, *N2 = nullptr,
              *Copy = nullptr, *Paste = nullptr, *N3 = nullptr, *Options = nullptr, *N4 = nullptr, *Help = nullptr,
              *About = nullptr;
    TImage *Image = nullptr;
    TPopupMenu *TrayPopup = nullptr;
    TMenuItem *Restore = nullptr, *N5 = nullptr, *Exit = nullptr;
    TTimer *AboutTimer = nullptr;
    TLabel *AboutL3b = nullptr, *AboutL2b = nullptr, *AboutL1b = nullptr, *AboutL1 = nullptr, *AboutL2 = nullptr,
           *AboutL3 = nullptr;
    TStackWindow *StackWindow = nullptr;

    // The form's own fields.
    bool TrayIcon = true;
    bool ForceClose = false;
    bool Hidden = false;
    bool StartUp = false;
    bool AboutShowing = false;
    int AboutStep = 0;
    NOTIFYICONDATAA TrayData{};
    long double MValue[9] = {};
    signed char MKey[9] = {};

    // Start-up and errors.
    void LoadSettings();
    void SaveSettings();
    void RegisterUninstall();
    void AppException(TObject *sender, const Exception &e);

    // Keypad and keyboard.
    void HandleButtonClick(TObject *sender);
    void FormKeyDown(TObject *sender, WORD &key, TShiftState shift);
    void FormKeyUp(TObject *sender, WORD &key, TShiftState shift);
    void PressKeyButton(WORD key);
    void ReleaseKeyButton(WORD key);
    // The keypad key that a key code stands for (after the operator translation), or null.
    TModeButton *KeypadKeyFor(WORD key) const;
    void SwitchKeypadMode();
    void SetKeypadFaces(int face, int numLockFace);
    TModeButton *const *TwoFaceButtons() const { return twoFace_; }

    // Sizes, on-top, about and help.
    void SmallClick(TObject *sender);
    void MediumClick(TObject *sender);
    void LargeClick(TObject *sender);
    void CycleSize();
    void ShowKeypad(bool visible);
    void OnTopClick(TObject *sender);
    void AboutClick(TObject *sender);
    void AboutTimerTimer(TObject *sender);
    void EndAbout();
    void HandleAboutClick(TObject *sender);
    void HelpClick(TObject *sender);

    // The memory slots dialog: X into a slot, or a slot's value onto the stack; quick keys.
    void StoreMemory();
    void RecallMemory();
    // The options dialog: filled from the window and its engine, applied on OK.
    void OptionsClick(TObject *sender);

    // Clipboard, tray and closing.
    void CopyClick(TObject *sender);
    void PasteClick(TObject *sender);
    void RestoreClick(TObject *sender);
    void ExitClick(TObject *sender);
    void FormCloseQuery(TObject *sender, bool &canClose);
    void TrayMessage(LPARAM mouseEvent);
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    HICON TrayIconImage();

    // The sound of size changes and the about animation; replaceable so tests can count.
    std::function<void()> PlayProgramSound;
    bool IsTopmost() const;

protected:
    const char *FormClassName() const override { return "TfCVMain"; }
    void ScaleChanged() override;

private:
    void CreateControls();
    void LayOut();
    void LoadBackground();
    const TSizeRow &CheckedSize() const;
    void ApplySize(const TSizeRow &size);
    void ApplyCheckedSize();
    void SettleSize();
    void RunMemoryDialog(bool store);
    void FillOptions(TfOptions &options);
    void ApplyOptions(TfOptions &options);
    TModeButton *twoFace_[15] = {};
    // Above 96 DPI the background is drawn a part at a time as the window paints (Image->OnDrawPart).
    std::unique_ptr<TWindowBackground> background_;
};

extern TfCVMain *fCVMain;
