// The main window at other display scales, played in front of the system's DPI functions (the test
// prefix runs at 96 DPI): its layout is its 96-DPI design scaled, its keys show the pictures made for
// the scale, a move to another scale and back returns it to its design exactly, and the icons it gives
// the title bar, the taskbar and the notification area are the frames made for the scale.
#include "../../mainwindow/CVMain.h"
#include "../../toolkit/Dpi.h"
#include "../PlayedDpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
    }
    void TearDown() override {
        delete Form;
        Application->ProcessMessages();
        playedDpi = 96;
    }
    // The widths of the tray icon, the small and the big window icon: the window's own, else its class's,
    // as the title bar and the taskbar take them.
    std::string Icons() {
        auto windowIcon = [this](WPARAM which) {
            auto icon = reinterpret_cast<HICON>(SendMessageA(Form->Handle(), WM_GETICON, which, 0));
            if (!icon)
                icon = reinterpret_cast<HICON>(
                    GetClassLongPtrA(Form->Handle(), which == ICON_SMALL ? GCLP_HICONSM : GCLP_HICON));
            return IconWidth(icon);
        };
        return std::to_string(IconWidth(Form->TrayData.hIcon)) + " " + std::to_string(windowIcon(ICON_SMALL)) +
               " " + std::to_string(windowIcon(ICON_BIG));
    }
    TfCVMain *Form = nullptr;

private:
    TPlayedDpi functions_;
};

// Everything the window lays out: its client size, each control's place, each key's picture size and
// the fonts' heights, as text to compare and to show where they differ.
std::string Layout(TfCVMain &form) {
    RECT client;
    GetClientRect(form.Handle(), &client);
    std::string out = "client " + std::to_string(client.right) + "x" + std::to_string(client.bottom) + " font " +
                      std::to_string(form.Font.Height) + "\n";
    for (TComponent *component : form.Components())
        if (auto *control = dynamic_cast<TControl *>(component)) {
            const TRect r = control->BoundsRect();
            out += control->Name + " " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                   std::to_string(r.Right) + "," + std::to_string(r.Bottom);
            if (auto *key = dynamic_cast<TModeButton *>(control))
                out += " picture " + std::to_string(key->Glyph()->Width()) + "x" + std::to_string(key->Glyph()->Height());
            if (auto *label = dynamic_cast<TLabel *>(control))
                out += " font " + std::to_string(label->Font.Height);
            out += "\n";
        }
    return out;
}

// The layout the window must have at dpi, from its layout at 96 DPI: every rectangle's edges scaled, a
// key's picture its faces at the key's scaled size, fonts scaled.
std::string Scaled(const std::string &at96, UINT dpi) {
    std::string out;
    std::size_t from = 0;
    auto number = [&](const std::string &line, std::size_t &at) {
        const std::size_t end = line.find_first_of(",x \n", at);
        const int value = std::stoi(line.substr(at, end - at));
        at = end + 1;
        return value;
    };
    for (std::size_t end; (end = at96.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = at96.substr(from, end - from);
        if (line.rfind("client ", 0) == 0) {
            std::size_t at = 7;
            const int w = number(line, at), h = number(line, at);
            at = line.find("font ") + 5;
            out += "client " + std::to_string(ScaleForDpi(w, dpi)) + "x" + std::to_string(ScaleForDpi(h, dpi)) +
                   " font " + std::to_string(ScaleForDpi(number(line, at), dpi)) + "\n";
            continue;
        }
        std::size_t at = line.find(' ') + 1;
        const int l = number(line, at), t = number(line, at), r = number(line, at), b = number(line, at);
        out += line.substr(0, line.find(' ')) + " " + std::to_string(ScaleForDpi(l, dpi)) + "," +
               std::to_string(ScaleForDpi(t, dpi)) + "," + std::to_string(ScaleForDpi(r, dpi)) + "," +
               std::to_string(ScaleForDpi(b, dpi));
        if (line.find(" picture ") != std::string::npos) {
            at = line.find(" picture ") + 9;
            const int pictureWidth = number(line, at);
            const int faces = pictureWidth / (r - l);
            out += " picture " + std::to_string(faces * (ScaleForDpi(r, dpi) - ScaleForDpi(l, dpi))) + "x" +
                   std::to_string(ScaleForDpi(b, dpi) - ScaleForDpi(t, dpi));
        }
        if (line.find(" font ") != std::string::npos) {
            at = line.find(" font ") + 6;
            out += " font " + std::to_string(ScaleForDpi(number(line, at), dpi));
        }
        out += "\n";
    }
    return out;
}

// The client area's pixels, read from the screen.
std::vector<COLORREF> Pixels(HWND wnd) {
    RECT r;
    GetClientRect(wnd, &r);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(wnd);
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(wnd, dc);
    return pixels;
}

// Each key's pixels against the picture resource made for the scale: the first face, as it is.
bool ShowsPicture(TModeButton &key, const char *resource) {
    TBitmap picture;
    if (!picture.LoadFromResourceName(Application->Instance(), resource))
        return false;
    TBitmap *shown = key.Glyph();
    if (shown->Width() != picture.Width() || shown->Height() != picture.Height())
        return false;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (shown->Canvas()->Pixel(x, y) != picture.Canvas()->Pixel(x, y))
                return false;
    return true;
}

TEST_F(DisplayScaleTest, TheWindowIsItsDesignScaledAtEveryScale) {
    Form = new TfCVMain(Application);
    const std::string at96 = Layout(*Form);
    ASSERT_NE(at96.find("client 321x233 font 11\n"), std::string::npos) << at96;
    ASSERT_NE(at96.find("Seven 152,96,185,121 picture 33x25\n"), std::string::npos) << at96;
    delete Form;
    Form = nullptr;
    for (UINT dpi : {120u, 144u, 168u, 192u, 240u, 288u}) {
        playedDpi = dpi;
        Form = new TfCVMain(Application);
        EXPECT_EQ(Layout(*Form), Scaled(at96, dpi)) << dpi << " DPI";
        delete Form;
        Form = nullptr;
    }
}

// At 200 % and 300 % the keys show the pictures made for that scale pixel for pixel, not 1x ones enlarged.
TEST_F(DisplayScaleTest, KeysShowThePicturesMadeForTheScale) {
    const struct {
        UINT Dpi;
        const char *Seven, *Add;
    } cases[] = {{96, "KEY_SEVEN", "KEY_ADD"}, {192, "KEY_SEVEN_2X", "KEY_ADD_2X"}, {288, "KEY_SEVEN_3X", "KEY_ADD_3X"}};
    for (const auto &c : cases) {
        playedDpi = c.Dpi;
        Form = new TfCVMain(Application);
        EXPECT_TRUE(ShowsPicture(*Form->Seven, c.Seven)) << c.Dpi << " DPI";
        EXPECT_TRUE(ShowsPicture(*Form->Add, c.Add)) << c.Dpi << " DPI";
        delete Form;
        Form = nullptr;
    }
}

// Moved to a monitor at 150 % and back: laid out at 150 %, then exactly as before, pixel for pixel.
TEST_F(DisplayScaleTest, AMoveToAnotherScaleAndBackRestoresTheWindow) {
    Form = new TfCVMain(Application);
    Form->Show();
    Application->ProcessMessages();
    const std::string at96 = Layout(*Form);
    const std::vector<COLORREF> pixels96 = Pixels(Form->Handle());
    RECT place;
    GetWindowRect(Form->Handle(), &place);

    playedDpi = 144;
    RECT suggested{place.left + 10, place.top + 20, place.left + 10 + (place.right - place.left) * 3 / 2,
                   place.top + 20 + (place.bottom - place.top) * 3 / 2};
    SendMessageA(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(Layout(*Form), Scaled(at96, 144));
    RECT now;
    GetWindowRect(Form->Handle(), &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    // The size that Windows is told before such a move is the one the window takes.
    SIZE asked{};
    SendMessageA(Form->Handle(), WM_GETDPISCALEDSIZE, 96, reinterpret_cast<LPARAM>(&asked));
    EXPECT_EQ(asked.cx, place.right - place.left);
    EXPECT_EQ(asked.cy, place.bottom - place.top);

    playedDpi = 96;
    SendMessageA(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&place));
    Application->ProcessMessages();
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(Layout(*Form), at96);
    GetWindowRect(Form->Handle(), &now);
    EXPECT_TRUE(EqualRect(&now, &place));
    EXPECT_TRUE(Pixels(Form->Handle()) == pixels96) << "the window looks as it did before the move";
}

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
    playedDpi = 96; // and back: the frames of the system's scale again
    SendMessageA(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(Icons(), "16 16 32");
}

} // namespace
