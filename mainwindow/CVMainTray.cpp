// The tray icon and its menu, closing the window, the end of the session, and the clipboard.
#include "CVMain.h"

#include "../toolkit/Dpi.h"
#include "CVMainParts.h"

#include "../engine/ClipText.h"
#include "../toolkit/Clipboard.h"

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

// The program's icon in the frame the notification area shows at the window's display scale.
HICON TfCVMain::TrayIconImage() {
    return Application->IconOfSize(SystemMetricForDpi(SM_CXSMICON, WindowDpi(Handle())));
}

LRESULT TfCVMain::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A new taskbar (Explorer started again) knows no icons: the tray icon is added once more.
    static const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    if (msg == taskbarCreated && taskbarCreated != 0) {
        TrayData.hIcon = TrayIconImage(); // the new taskbar may be at another scale
        if (TrayIcon)
            Shell_NotifyIconA(NIM_ADD, &TrayData);
        return 0;
    }
    switch (msg) {
    case WM_DPICHANGED:
        TrayData.hIcon = TrayIconImage();
        if (TrayIcon)
            Shell_NotifyIconA(NIM_MODIFY, &TrayData);
        break;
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
