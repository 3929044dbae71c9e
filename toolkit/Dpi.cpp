/*
 * Finds a window's DPI and the system's measures at a DPI through user32.dll functions looked up
 * at run time, and falls back on older calls, which know one scale only, when a function is not
 * found or, for a DPI or a window rectangle, reports failure.
 */
#include "Dpi.h"

#include "SystemLibrary.h"

namespace {

UINT ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

} // namespace

UINT WindowDpi(HWND wnd) {
    using TForWindow = UINT(WINAPI *)(HWND);
    using TForSystem = UINT(WINAPI *)();
    if (wnd && IsWindow(wnd))
        if (const auto forWindow = SystemFunction<TForWindow>("user32.dll", "GetDpiForWindow"))
            if (const UINT dpi = forWindow(wnd))
                return dpi;
    if (const auto forSystem = SystemFunction<TForSystem>("user32.dll", "GetDpiForSystem"))
        if (const UINT dpi = forSystem())
            return dpi;
    return ScreenDpi();
}

int SystemMetricForDpi(int index, UINT dpi) {
    using TForDpi = int(WINAPI *)(int, UINT);
    if (const auto forDpi = SystemFunction<TForDpi>("user32.dll", "GetSystemMetricsForDpi"))
        return forDpi(index, dpi);
    return GetSystemMetrics(index);
}

RECT ScaleRectForDpi(int left, int top, int width, int height, UINT dpi) {
    // At 144 DPI, left 1 and width 1 give edges 2 and 3, so a neighbour designed at left 2 starts
    // exactly at 3; scaling the width by itself would give 2 and overlap it.
    return RECT{ScaleForDpi(left, dpi), ScaleForDpi(top, dpi), ScaleForDpi(left + width, dpi),
                ScaleForDpi(top + height, dpi)};
}

void AdjustWindowRectForDpi(RECT &rect, DWORD style, DWORD exStyle, UINT dpi) {
    using TForDpi = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
    if (const auto forDpi = SystemFunction<TForDpi>("user32.dll", "AdjustWindowRectExForDpi"))
        if (forDpi(&rect, style, FALSE, exStyle, dpi))
            return;
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}
