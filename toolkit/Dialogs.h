#pragma once
// Message dialogs.
#include "Types.h"

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
constexpr unsigned mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8;

// Shows the text in a box of the kind's icon and caption ("Error", "Warning", ...); returns
// the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
int MessageDlg(const String &text, TMsgDlgType type, unsigned buttons, int helpContext = 0);
// A plain box with the application's title as caption.
void ShowMessage(const String &text);
