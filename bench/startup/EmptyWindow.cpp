// The yardsticks of the start-up benchmark: the least a Win32 program with a window does. One
// window with the calculator's client area, 321 by 233 at 96 DPI and scaled to the display's DPI as the
// calculator's is (the manifest declares the same awareness), painted with one fill; nothing else.
// Built with WITH_TRAY_AND_SOUND, the second yardstick: the same window that also adds an icon to the
// taskbar's notification area and starts playing the program's sound ("Sound", as the calculator
// asks for it), what any program that does what the calculator does at start must pay.
#include <windows.h>
#ifdef WITH_TRAY_AND_SOUND
#include <mmsystem.h>
#include <shellapi.h>
#endif

namespace {

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        FillRect(dc, &ps.rcPaint, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_DESTROY:
#ifdef WITH_TRAY_AND_SOUND
    {
        NOTIFYICONDATAA tray{};
        tray.cbSize = sizeof tray;
        tray.hWnd = wnd;
        tray.uID = 1;
        Shell_NotifyIconA(NIM_DELETE, &tray);
    }
#endif
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = "EmptyWindow";
    RegisterClassA(&wc);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    RECT r{0, 0, MulDiv(321, dpi, 96), MulDiv(233, dpi, 96)};
    AdjustWindowRect(&r, style, FALSE);
    HWND wnd = CreateWindowA("EmptyWindow", "Empty Window", style, 0, 0, r.right - r.left, r.bottom - r.top,
                             nullptr, nullptr, instance, nullptr);
    if (!wnd)
        return 1;
#ifdef WITH_TRAY_AND_SOUND
    sndPlaySoundA("Sound", SND_ASYNC);
    NOTIFYICONDATAA tray{};
    tray.cbSize = sizeof tray;
    tray.hWnd = wnd;
    tray.uID = 1;
    tray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    tray.uCallbackMessage = WM_APP;
    tray.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    lstrcpynA(tray.szTip, "Empty Window", sizeof tray.szTip);
    Shell_NotifyIconA(NIM_ADD, &tray);
#endif
    ShowWindow(wnd, show);
    UpdateWindow(wnd);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
