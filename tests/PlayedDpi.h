#pragma once
// A display scale played in front of the system's DPI functions, for the code under test (which binds
// them at run time): the test prefix runs at 96 DPI, and Wine never moves a window to another monitor.
// Every window is at playedDpi; the system's metrics are the prefix's scaled as Windows scales them; the
// frame is the one the prefix draws, so that a form's client area is the one it asked for.
#include "../toolkit/Forms.h"
#include "ImportPatch.h"

#include <gtest/gtest.h>

inline UINT playedDpi = 96;

class TPlayedDpi {
public:
    TPlayedDpi() {
        functions_.Set("GetDpiForWindow", &DpiForWindow);
        functions_.Set("GetSystemMetricsForDpi", &MetricsForDpi);
        functions_.Set("AdjustWindowRectExForDpi", &FrameForDpi);
    }
    ~TPlayedDpi() { playedDpi = 96; }
    TPlayedDpi(const TPlayedDpi &) = delete;
    TPlayedDpi &operator=(const TPlayedDpi &) = delete;
    // False when this executable does not import GetProcAddress (nothing can be played).
    bool Ready() const { return functions_.Ready(); }
    // The other functions bound at run time, for a test that plays them too.
    TRunTimeFunctions &Functions() { return functions_; }

private:
    static UINT WINAPI DpiForWindow(HWND) { return playedDpi; }
    static int WINAPI MetricsForDpi(int index, UINT dpi) {
        return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), 96);
    }
    static BOOL WINAPI FrameForDpi(RECT *rect, DWORD style, BOOL menu, DWORD exStyle, UINT) {
        return AdjustWindowRectEx(rect, style, menu, exStyle);
    }
    TRunTimeFunctions functions_;
};

// A test with the scale played: 96 DPI until a test sets playedDpi, and again after it.
class PlayedDpiTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(played_.Ready()) << "no import of GetProcAddress"; }
    void TearDown() override {
        playedDpi = 96;
        Application->ProcessMessages();
    }

private:
    TPlayedDpi played_;
};
