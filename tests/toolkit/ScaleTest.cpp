// The toolkit's own windows at other display scales, played in front of the system's DPI functions (the
// test prefix runs at 96 DPI): the help viewer's size, margins and font are its 96-DPI design scaled, every
// topic title still shows whole, and a move to another scale and back returns it to what it was; the font
// dialog reads and gives sizes at the screen's scale while the program's fonts stay at 96 DPI.
#include "Dialogs.h"
#include "Dpi.h"
#include "Forms.h"
#include "HelpViewer.h"
#include "../PlayedDpi.h"

#include <gtest/gtest.h>

#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Titles that fit beside the text on the test's 1024 by 768 screen at 150 % too (the viewer's list stops
// short of the screen's edge: a longer title would be scrolled into view).
const char *const kTitles[] = {
    "Contents",
    "The keypad and its second functions",
    "Memory slots and quick keys",
};

int FontHeight(HWND wnd) {
    LOGFONTA lf{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(wnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return std::abs(lf.lfHeight);
}

// The list of topics and the text beside it, in the viewer's client coordinates, and their font.
struct TViewerLayout {
    HWND List = nullptr, Text = nullptr;
    RECT Client{}, ListPlace{}, TextPlace{};
    int ListFont = 0, TextFont = 0;
};

BOOL CALLBACK FindChild(HWND child, LPARAM found) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    auto *layout = reinterpret_cast<TViewerLayout *>(found);
    (lstrcmpiA(cls, "ListBox") == 0 ? layout->List : layout->Text) = child;
    return TRUE;
}

RECT PlaceIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

TViewerLayout LayoutOf(HWND viewer) {
    TViewerLayout layout;
    EnumChildWindows(viewer, FindChild, reinterpret_cast<LPARAM>(&layout));
    GetClientRect(viewer, &layout.Client);
    layout.ListPlace = PlaceIn(viewer, layout.List);
    layout.TextPlace = PlaceIn(viewer, layout.Text);
    layout.ListFont = FontHeight(layout.List);
    layout.TextFont = FontHeight(layout.Text);
    return layout;
}

std::string Text(const TViewerLayout &l) {
    auto rect = [](const RECT &r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    };
    return "client " + rect(l.Client) + " list " + rect(l.ListPlace) + " text " + rect(l.TextPlace) + " fonts " +
           std::to_string(l.ListFont) + " " + std::to_string(l.TextFont);
}

class HelpViewerScaleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(functions_.Ready()) << "no import of GetProcAddress";
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        GetTempFileNameA(folder, "hlp", 0, file_);
        if (FILE *f = std::fopen(file_, "wb")) {
            std::fprintf(f, "=== Contents | %s\nThe start.\n\n=== Keys | %s\nKeys.\n\n=== Memory | %s\nSlots.\n", kTitles[0],
                         kTitles[1], kTitles[2]);
            std::fclose(f);
        }
        CloseViewer(); // one made by another test, at another scale
    }
    void TearDown() override {
        CloseViewer();
        playedDpi = 96;
        DeleteFileA(file_);
    }
    // A new viewer, made at the played scale, on the first topic.
    HWND OpenViewer() {
        CloseViewer();
        EXPECT_TRUE(ShowHelpTopic(file_, "Contents"));
        Application->ProcessMessages();
        return FindWindowA("THelpViewer", nullptr);
    }
    static void CloseViewer() {
        if (HWND viewer = FindWindowA("THelpViewer", nullptr))
            delete FindControl(viewer);
        Application->ProcessMessages();
    }

private:
    TPlayedDpi functions_;
    char file_[MAX_PATH] = {};
};

// Up to 150 %: the viewer at 200 % (1120 by 800 and its frame) is larger than the test's screen.
TEST_F(HelpViewerScaleTest, SizeMarginsAndFontAreTheDesignsAtTheScaleAndEveryTitleShowsWhole) {
    LOGFONTA stock{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock); // the prefix's, made for 96 DPI
    for (UINT dpi : {96u, 120u, 144u}) {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        playedDpi = dpi;
        const HWND viewer = OpenViewer();
        ASSERT_NE(viewer, nullptr);
        const TViewerLayout l = LayoutOf(viewer);
        const int margin = ScaleForDpi(4, dpi);
        EXPECT_EQ(l.Client.bottom, ScaleForDpi(400, dpi));
        EXPECT_GE(l.Client.right, ScaleForDpi(560, dpi));
        EXPECT_EQ(l.ListPlace.left, margin);
        EXPECT_EQ(l.ListPlace.top, margin);
        // A list box is a whole number of rows high.
        const int row = static_cast<int>(SendMessageA(l.List, LB_GETITEMHEIGHT, 0, 0));
        EXPECT_LE(l.ListPlace.bottom, l.Client.bottom - margin);
        EXPECT_GT(l.ListPlace.bottom, l.Client.bottom - margin - row);
        EXPECT_GE(l.ListPlace.right - l.ListPlace.left, ScaleForDpi(170, dpi));
        EXPECT_EQ(l.TextPlace.left, l.ListPlace.right + margin);
        EXPECT_EQ(l.TextPlace.top, margin);
        EXPECT_EQ(l.TextPlace.right, l.Client.right - margin);
        EXPECT_EQ(l.TextPlace.bottom, l.Client.bottom - margin);
        EXPECT_GE(l.TextPlace.right - l.TextPlace.left, ScaleForDpi(380, dpi)) << "the text keeps its room";
        EXPECT_EQ(l.ListFont, MulDiv(std::abs(stock.lfHeight), static_cast<int>(dpi), 96));
        EXPECT_EQ(l.TextFont, l.ListFont);

        // Each title whole inside the list, its row as tall as the font's letters.
        RECT inside, item;
        GetClientRect(l.List, &inside);
        HDC dc = GetDC(l.List);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(l.List, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        for (std::size_t i = 0; i < std::size(kTitles); ++i) {
            SCOPED_TRACE(kTitles[i]);
            SIZE size{};
            GetTextExtentPoint32A(dc, kTitles[i], static_cast<int>(std::strlen(kTitles[i])), &size);
            SendMessageA(l.List, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
            EXPECT_LE(item.left + ScaleForDpi(2, dpi) + size.cx, inside.right);
            EXPECT_GE(item.bottom - item.top, metrics.tmHeight);
        }
        SelectObject(dc, old);
        ReleaseDC(l.List, dc);
    }
}

// Sized by the user, moved to a monitor at 150 % and back: that size scaled at 150 %, then exactly as
// before.
TEST_F(HelpViewerScaleTest, AMoveToAnotherScaleAndBackKeepsTheUsersSize) {
    const HWND viewer = OpenViewer();
    ASSERT_NE(viewer, nullptr);
    RECT place{100, 50, 0, 0}, frame{0, 0, 640, 420};
    AdjustWindowRectEx(&frame, GetWindowLongA(viewer, GWL_STYLE), FALSE, GetWindowLongA(viewer, GWL_EXSTYLE));
    place.right = place.left + frame.right - frame.left;
    place.bottom = place.top + frame.bottom - frame.top;
    SetWindowPos(viewer, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(viewer, WM_EXITSIZEMOVE, 0, 0);
    const TViewerLayout at96 = LayoutOf(viewer);
    ASSERT_EQ(at96.Client.right, 640);

    playedDpi = 144;
    SendMessageA(viewer, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&place));
    const TViewerLayout at144 = LayoutOf(viewer);
    EXPECT_EQ(at144.Client.right, ScaleForDpi(640, 144));
    EXPECT_EQ(at144.Client.bottom, ScaleForDpi(420, 144));
    EXPECT_EQ(at144.ListPlace.top, ScaleForDpi(4, 144));
    EXPECT_EQ(at144.ListFont, ScaleForDpi(at96.ListFont, 144));

    playedDpi = 96;
    SendMessageA(viewer, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&place));
    Application->ProcessMessages();
    EXPECT_EQ(Text(LayoutOf(viewer)), Text(at96));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(at96.List, WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));
    RECT now;
    GetWindowRect(viewer, &now);
    EXPECT_TRUE(EqualRect(&now, &place));
}

// ---- The font dialog ----

int screenPixelsPerInch = 96;
int(WINAPI *realDeviceCaps)(HDC, int) = nullptr;
int WINAPI PlayedDeviceCaps(HDC dc, int index) {
    return index == LOGPIXELSX || index == LOGPIXELSY ? screenPixelsPerInch : realDeviceCaps(dc, index);
}

LONG handedHeight = 0;
// The user picks 12 points on the screen, whatever the height handed was.
BOOL WINAPI PickTwelvePoints(CHOOSEFONTA *choice) {
    handedHeight = choice->lpLogFont->lfHeight;
    choice->lpLogFont->lfHeight = -MulDiv(12, screenPixelsPerInch, 72);
    return TRUE;
}

TEST(FontDialogScale, TheDialogSeesHeightsAtTheScreensScaleTheFontKeepsThemAt96Dpi) {
    TRunTimeFunctions functions;
    ASSERT_TRUE(functions.Ready());
    functions.Set("ChooseFontA", PickTwelvePoints);
    TImportPatch<int(WINAPI *)(HDC, int)> caps("gdi32.dll", "GetDeviceCaps", PlayedDeviceCaps);
    ASSERT_NE(caps.Real(), nullptr);
    realDeviceCaps = caps.Real();
    const struct {
        int Screen;
        LONG Handed; // for a font of 16 pixels (12 points) at 96 DPI
    } cases[] = {{96, -16}, {120, -20}, {144, -24}, {192, -32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Screen);
        screenPixelsPerInch = c.Screen;
        TFontDialog dialog(nullptr);
        dialog.Font.Height = 16;
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(handedHeight, c.Handed);
        EXPECT_EQ(dialog.Font.Height, 16);
    }
    screenPixelsPerInch = 96;
}

} // namespace
