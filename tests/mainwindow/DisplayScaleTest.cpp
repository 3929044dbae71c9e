// The main window at other display scales, played in front of the system's DPI functions (the test
// prefix runs at 96 DPI): the icons it gives the title bar, the taskbar and the notification area are
// the frames made for the scale, at start and after a move to a monitor of another scale.
#include "../../mainwindow/CVMain.h"
#include "../ImportPatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

UINT playedDpi = 96;

UINT WINAPI PlayedDpiForWindow(HWND) { return playedDpi; }
// The metrics at 96 DPI (the prefix's), scaled as Windows scales them.
int WINAPI PlayedMetricsForDpi(int index, UINT dpi) { return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), 96); }

int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

class DisplayScaleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(functions_.Ready()) << "no import of GetProcAddress";
        functions_.Set("GetDpiForWindow", PlayedDpiForWindow);
        functions_.Set("GetSystemMetricsForDpi", PlayedMetricsForDpi);
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
    }
    void TearDown() override {
        delete Form;
        Application->ProcessMessages();
        playedDpi = 96;
    }
    // The widths of the tray icon, the small and the big window icon.
    std::string Icons() {
        auto windowIcon = [this](WPARAM which) {
            return IconWidth(reinterpret_cast<HICON>(SendMessageA(Form->Handle(), WM_GETICON, which, 0)));
        };
        return std::to_string(IconWidth(Form->TrayData.hIcon)) + " " + std::to_string(windowIcon(ICON_SMALL)) +
               " " + std::to_string(windowIcon(ICON_BIG));
    }
    TfCVMain *Form = nullptr;

private:
    TRunTimeFunctions functions_;
};

TEST_F(DisplayScaleTest, IconsTakeTheFramesMadeForTheScale) {
    const struct {
        UINT Dpi;
        const char *Icons; // tray, small, big
    } cases[] = {{96, "16 16 32"}, {120, "20 20 40"}, {144, "24 24 48"}, {192, "32 32 64"}};
    for (const auto &c : cases) {
        playedDpi = c.Dpi;
        Form = new TfCVMain(Application);
        EXPECT_EQ(Icons(), c.Icons) << c.Dpi << " DPI";
        delete Form;
        Form = nullptr;
    }
}

// Moved to a monitor of another scale, the window and the tray icon change frames.
TEST_F(DisplayScaleTest, AMoveToAnotherScaleChangesTheFrames) {
    Form = new TfCVMain(Application);
    ASSERT_EQ(Icons(), "16 16 32");
    playedDpi = 144;
    RECT suggested;
    GetWindowRect(Form->Handle(), &suggested);
    SendMessageA(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(Icons(), "24 24 48");
}

} // namespace
