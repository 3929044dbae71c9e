#pragma once
// Display scale: the DPI a window is drawn at (96 is 100 %) and the system's measures at a DPI. The
// functions Windows added after Windows 7 (GetDpiForWindow, GetSystemMetricsForDpi) are found when first
// called: a program that imports one does not start where it is missing. Without them, the screen's
// LOGPIXELSX and the plain system metrics stand in, which is what such a Windows gives every program.
#include <windows.h>

// The DPI of wnd (of its monitor, for a program aware of each monitor's scale); the system's for a null
// or gone window.
UINT WindowDpi(HWND wnd);

// The system metric index (SM_CXSMICON, ...) at dpi.
int SystemMetricForDpi(int index, UINT dpi);

// A length designed at 96 DPI, at dpi.
inline int ScaleForDpi(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

// The face of the controls' text at dpi. Their texts are designed in MS Sans Serif, a bitmap font drawn
// for 96 DPI in a few sizes only: at another scale its letters would not grow in step with the controls,
// so there its scalable twin, Microsoft Sans Serif, stands in.
inline const char *ControlFaceForDpi(UINT dpi) { return dpi == 96 ? "MS Sans Serif" : "Microsoft Sans Serif"; }

// A rectangle designed at 96 DPI (left, top, width, height), at dpi: its edges are scaled, so that
// rectangles that touch or line up in the design still do. Its width is ScaleForDpi(left + width) -
// ScaleForDpi(left).
RECT ScaleRectForDpi(int left, int top, int width, int height, UINT dpi);

// The window rectangle for a client rectangle at dpi (AdjustWindowRectExForDpi where Windows has it, else
// AdjustWindowRectEx with the system's frame).
void AdjustWindowRectForDpi(RECT &rect, DWORD style, DWORD exStyle, UINT dpi);
