#pragma once
// Message dialogs, and the system's font and colour dialogs.
#include "Controls.h"

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
constexpr unsigned mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8;

// Shows the text in a box of the kind's icon and caption ("Error", "Warning", ...); returns
// the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
int MessageDlg(const String &text, TMsgDlgType type, unsigned buttons, int helpContext = 0);
// A plain box with the application's title as caption.
void ShowMessage(const String &text);

using TFontDialogOptions = unsigned;
// fdEffects offers the colour, underline and strike-out; fdLimitSize keeps the sizes offered and
// accepted within MinFontSize to MaxFontSize points.
constexpr TFontDialogOptions fdEffects = 1, fdLimitSize = 2;

// The system's font dialog, opened on Font; OK writes the choice (name, size, style and, with
// effects, colour) back into Font. Font's height is at 96 DPI, whatever the screen's scale.
class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent *owner) : TComponent(owner) {}
    TFont Font;
    TFontDialogOptions Options = fdEffects;
    int MinFontSize = 0, MaxFontSize = 0;
    // Shows the dialog modally over the active window; true if the user chose OK.
    bool Execute();
};

// The system's colour dialog, opened on Color; OK writes the choice back. The custom colours the
// user mixes stay for the next time this dialog opens.
class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent *owner);
    TColor Color = clBlack;
    // Shows the dialog modally over the active window; true if the user chose OK.
    bool Execute();

private:
    COLORREF customColors_[16];
};
