#pragma once
// For the main window's tests: whether the shell holds the window's tray icon.
#include <windows.h>

#include <shellapi.h>

// An empty modification of the icon succeeds only while the shell holds it.
inline bool HasTrayIcon(HWND wnd) {
    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = wnd;
    icon.uID = 1;
    return Shell_NotifyIconA(NIM_MODIFY, &icon) != FALSE;
}
