#include "Dialogs.h"

#include "Forms.h"

int MessageDlg(const String &text, TMsgDlgType type, unsigned buttons, int /*helpContext*/) {
    const char *caption = "Information";
    UINT flags = 0;
    switch (type) {
    case TMsgDlgType::mtWarning:
        caption = "Warning";
        flags = MB_ICONWARNING;
        break;
    case TMsgDlgType::mtError:
        caption = "Error";
        flags = MB_ICONERROR;
        break;
    case TMsgDlgType::mtInformation:
        flags = MB_ICONINFORMATION;
        break;
    case TMsgDlgType::mtConfirmation:
        caption = "Confirm";
        flags = MB_ICONQUESTION;
        break;
    }
    if ((buttons & mbYes) && (buttons & mbNo))
        flags |= (buttons & mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    else if (buttons & mbCancel)
        flags |= MB_OKCANCEL;
    else
        flags |= MB_OK;
    HWND owner = GetActiveWindow();
    if (!owner && Application)
        owner = Application->Handle();
    return MessageBoxA(owner, text.c_str(), caption, flags);
}

void ShowMessage(const String &text) {
    HWND owner = GetActiveWindow();
    MessageBoxA(owner, text.c_str(), Application ? Application->Title().c_str() : "", MB_OK);
}
