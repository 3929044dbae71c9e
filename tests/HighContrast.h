#pragma once
// For the Windows tests: Windows' high-contrast mode, which Wine cannot turn on, played in front of
// this executable's SystemParametersInfoA; a window is told of the change as Windows tells it.
#include "ImportPatch.h"

#include "Graphics.h"

class THighContrast {
public:
    THighContrast() { real_ = patch_.Real(); }
    ~THighContrast() {
        on_ = false;
        ReadHighContrast();
    }
    THighContrast(const THighContrast &) = delete;
    THighContrast &operator=(const THighContrast &) = delete;
    bool Ready() const { return real_ != nullptr; }

    // Turns the mode on or off and tells window (WM_SETTINGCHANGE), which draws itself again.
    void Set(bool on, HWND window) {
        on_ = on;
        if (window) {
            SendMessageA(window, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
            UpdateWindow(window);
        }
        ReadHighContrast();
    }

private:
    using TSystemParameters = BOOL(WINAPI *)(UINT, UINT, PVOID, UINT);
    static BOOL WINAPI Answer(UINT action, UINT param, PVOID data, UINT flags) {
        if (action == SPI_GETHIGHCONTRAST && data) {
            auto *settings = static_cast<HIGHCONTRASTA *>(data);
            settings->dwFlags = on_ ? HCF_HIGHCONTRASTON | HCF_AVAILABLE : HCF_AVAILABLE;
            settings->lpszDefaultScheme = nullptr;
            return TRUE;
        }
        return real_(action, param, data, flags);
    }
    static inline bool on_ = false;
    static inline TSystemParameters real_ = nullptr;
    TImportPatch<TSystemParameters> patch_{"user32.dll", "SystemParametersInfoA", Answer};
};
