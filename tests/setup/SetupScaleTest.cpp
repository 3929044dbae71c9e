// The installer's window at other display scales, played in front of the system's DPI functions (the
// test prefix runs at 96 DPI): every control at its design place scaled, every font at its scaled height,
// the emblem and the folder pictures at the scale, the text within its labels and everything within the
// window; a move to a monitor of another scale and back leaves every control where it was.
#include "../../setup/SUMain.h"
#include "../PlayedDpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window's design at 96 DPI: each control's rectangle (the gauge's within its panel), whether it has
// a window, and its font's height (0: no text). The labels are measured by their text (see below).
const struct TDesigned {
    const char *Name;
    int Left, Top, Width, Height;
    bool Windowed;
    int FontHeight;
} kDesign[] = {
    {"Image1", 8, 80, 87, 100, false, 0},       {"Bevel1", 104, 80, 161, 193, false, 0},
    {"Directory", 112, 88, 145, 121, true, 11}, {"Drive", 112, 216, 145, 19, true, 11},
    {"ToDir", 112, 240, 145, 24, true, 13},     {"Go", 272, 216, 89, 25, true, 13},
    {"Cancel", 272, 248, 89, 25, true, 11},     {"Panel1", 272, 80, 89, 129, true, 0},
    {"Vial", 16, 8, 57, 113, false, 0},
};
constexpr int kClientWidth = 376, kClientHeight = 279;

std::string Describe(const RECT &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// The height of the font that a window draws with.
int WindowFontHeight(HWND wnd) {
    LOGFONTA font{};
    const auto handle = reinterpret_cast<HGDIOBJ>(SendMessageA(wnd, WM_GETFONT, 0, 0));
    return handle && GetObjectA(handle, sizeof font, &font) ? -font.lfHeight : 0;
}

// The window of a windowed control that draws the text: the folder list's is the list inside it.
HWND TextWindow(TControl *control) {
    auto *windowed = static_cast<TWinControl *>(control);
    HWND wnd = windowed->Handle();
    return dynamic_cast<TDirectoryListBox *>(control) ? GetWindow(wnd, GW_CHILD) : wnd;
}

// One line per designed control: its rectangle, the rectangle of its window in its parent, the height of
// its font and of the font its window draws with.
std::vector<std::string> Layout(TfrmSetup &form) {
    std::vector<std::string> lines;
    for (const TDesigned &d : kDesign) {
        auto *control = dynamic_cast<TControl *>(form.FindComponent(d.Name));
        if (!control) {
            lines.push_back(std::string(d.Name) + " missing");
            continue;
        }
        std::string line = std::string(d.Name) + " " + Describe(control->BoundsRect().ToRECT());
        if (control->IsWindowed()) {
            RECT r;
            HWND wnd = static_cast<TWinControl *>(control)->Handle();
            GetWindowRect(wnd, &r);
            MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT *>(&r), 2);
            line += " window " + Describe(r);
        }
        if (d.FontHeight) {
            line += " font " + std::to_string(control->Font.Height);
            if (control->IsWindowed())
                line += " drawn " + std::to_string(WindowFontHeight(TextWindow(control)));
        }
        lines.push_back(line);
    }
    return lines;
}

// The same lines from the design at dpi.
std::vector<std::string> DesignAt(UINT dpi) {
    std::vector<std::string> lines;
    for (const TDesigned &d : kDesign) {
        const RECT r = ScaleRectForDpi(d.Left, d.Top, d.Width, d.Height, dpi);
        std::string line = std::string(d.Name) + " " + Describe(r);
        if (d.Windowed)
            line += " window " + Describe(r);
        if (d.FontHeight) {
            const std::string height = std::to_string(ScaleForDpi(d.FontHeight, dpi));
            line += " font " + height + (d.Windowed ? " drawn " + height : "");
        }
        lines.push_back(line);
    }
    return lines;
}

// The leftmost and rightmost columns where a row band of a window shows the colour; -1 for none.
std::pair<int, int> ColumnsOf(HWND wnd, const RECT &band, COLORREF colour) {
    TWindowDc dc(wnd);
    std::pair<int, int> columns{-1, -1};
    for (int x = band.left; x < band.right; ++x)
        for (int y = band.top; y < band.bottom; ++y)
            if (GetPixel(dc.get(), x, y) == colour) {
                if (columns.first < 0)
                    columns.first = x;
                columns.second = x;
                break;
            }
    return columns;
}

// Whether two pictures are the same, pixel for pixel.
bool SamePixels(TBitmap &a, TBitmap &b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y))
                return false;
    return true;
}

class SetupScaleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(functions_.Ready()) << "no import of GetProcAddress";
        SetCursorPos(1010, 10);
    }
    void TearDown() override {
        delete form_;
        Application->ProcessMessages();
        playedDpi = 96;
    }
    // The window made while the played scale is dpi, shown.
    void MakeAt(UINT dpi) {
        delete form_;
        playedDpi = dpi;
        form_ = new TfrmSetup(nullptr);
        form_->Show();
        Application->ProcessMessages();
    }
    void MoveTo(UINT dpi) {
        playedDpi = dpi;
        RECT suggested;
        GetWindowRect(form_->Handle(), &suggested);
        SendMessageA(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        Application->ProcessMessages();
    }
    // Everything that the scale sets, beyond the designed controls: the client area, the labels, the
    // emblem's size and the folder list's item height.
    std::string Rest() {
        RECT client;
        GetClientRect(form_->Handle(), &client);
        std::string rest = "client " + Describe(client);
        for (TLabel *label : {form_->Label1, form_->Label2})
            rest += " " + label->Name + " " + Describe(label->BoundsRect().ToRECT()) + " font " +
                    std::to_string(label->Font.Height);
        return rest + " emblem " + std::to_string(form_->Image1->Picture()->Width()) + "x" +
               std::to_string(form_->Image1->Picture()->Height()) + " items " +
               std::to_string(SendMessageA(TextWindow(form_->Directory), LB_GETITEMHEIGHT, 0, 0));
    }

    TfrmSetup *form_ = nullptr;

private:
    TPlayedDpi functions_;
};

// Made at each scale: the design scaled, the window centred, every text within its label and every
// control within the window.
TEST_F(SetupScaleTest, LaidOutAtTheScaleItIsMadeAt) {
    for (const UINT dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        MakeAt(dpi);
        EXPECT_EQ(Layout(*form_), DesignAt(dpi));
        const auto scaled = [dpi](int length) { return ScaleForDpi(length, dpi); };
        RECT client;
        GetClientRect(form_->Handle(), &client);
        EXPECT_EQ(client.right, scaled(kClientWidth));
        EXPECT_EQ(client.bottom, scaled(kClientHeight));
        EXPECT_EQ(form_->Image1->Picture()->Width(), scaled(87));
        EXPECT_EQ(form_->Image1->Picture()->Height(), scaled(100));
        if (dpi == 192) {
            TBitmap made2x;
            ASSERT_TRUE(made2x.LoadFromResourceName(GetModuleHandleA(nullptr), "EMBLEM_2X"));
            EXPECT_TRUE(SamePixels(*form_->Image1->Picture(), made2x)) << "the picture made for 200 %, as it is";
        }
        EXPECT_EQ(SendMessageA(TextWindow(form_->Directory), LB_GETITEMHEIGHT, 0, 0), scaled(16));
        RECT frame;
        GetWindowRect(form_->Handle(), &frame);
        EXPECT_LE(std::abs((frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1) << "centred";
        EXPECT_LE(std::abs((frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

        // The title as large as its text at its scaled font; the question wrapped within its label's design
        // width, as high as its lines need, above the bevel.
        const struct {
            TLabel *label;
            int left, top, width, height, fontHeight;
        } labels[] = {{form_->Label1, 8, 8, 0, 0, 32}, {form_->Label2, 104, 48, 159, 26, 11}};
        TWindowDc screen(nullptr);
        for (const auto &l : labels) {
            SCOPED_TRACE(l.label->Name);
            EXPECT_EQ(l.label->Left(), scaled(l.left));
            EXPECT_EQ(l.label->Top(), scaled(l.top));
            EXPECT_EQ(l.label->Font.Height, scaled(l.fontHeight));
            if (l.width) {
                EXPECT_EQ(l.label->Width(), scaled(l.left + l.width) - scaled(l.left));
                EXPECT_GE(l.label->Height(), scaled(l.top + l.height) - scaled(l.top));
            }
            TGdiHandle<HFONT> font(CreateFontHandle(l.label->Font));
            TSelection selected(screen.get(), font.get());
            RECT text{0, 0, l.label->Width(), 0};
            DrawTextA(screen.get(), l.label->Caption.c_str(), -1, &text, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
            EXPECT_LE(text.right, l.label->Width());
            EXPECT_LE(text.bottom, l.label->Height());
            EXPECT_GE(text.bottom, l.label->Height() * 3 / 4) << "no more room than the text takes";
        }
        EXPECT_LE(form_->Label1->Top() + form_->Label1->Height(), form_->Label2->Top());
        EXPECT_LE(form_->Label2->Top() + form_->Label2->Height(), form_->Bevel1->Top());
        for (TControl *control : form_->Controls()) {
            SCOPED_TRACE(control->Name);
            EXPECT_GE(control->Left(), 0);
            EXPECT_GE(control->Top(), 0);
            EXPECT_LE(control->Left() + control->Width(), client.right);
            EXPECT_LE(control->Top() + control->Height(), client.bottom);
        }
        EXPECT_LE(form_->Vial->Left() + form_->Vial->Width(), form_->Panel1->Width());
        EXPECT_LE(form_->Vial->Top() + form_->Vial->Height(), form_->Panel1->Height());
    }
}

// The folder list draws its pictures and its indent at the scale: the root's open folder, then a closed
// subfolder one level further in, each as wide as its design scaled.
TEST_F(SetupScaleTest, FolderPicturesAndIndentAtTheScale) {
    constexpr COLORREF kEdge = RGB(128, 96, 0);
    for (const UINT dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        MakeAt(dpi);
        ASSERT_GE(form_->Directory->Count(), 2) << "C:\\ and a subfolder";
        HWND list = TextWindow(form_->Directory);
        UpdateWindow(list);
        RECT root, sub;
        SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&root));
        SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&sub));
        const auto open = ColumnsOf(list, root, kEdge), closed = ColumnsOf(list, sub, kEdge);
        EXPECT_EQ(closed.first - open.first, ScaleForDpi(8, dpi)) << "one level's indent";
        // The closed folder's box spans from 1 to 15 of its 16 design pixels.
        EXPECT_EQ(closed.second - closed.first + 1, ScaleForDpi(15, dpi) - ScaleForDpi(1, dpi));
    }
}

// Moved to a monitor of 144 DPI the window is laid out as one made there; moved back, every control, font
// and size is what it was.
TEST_F(SetupScaleTest, AMoveToAnotherScaleAndBackRestoresEveryPlace) {
    MakeAt(144);
    const std::vector<std::string> made144 = Layout(*form_);
    const std::string rest144 = Rest();
    MakeAt(96);
    const std::vector<std::string> before = Layout(*form_);
    const std::string rest = Rest();
    MoveTo(144);
    EXPECT_EQ(Layout(*form_), made144);
    EXPECT_EQ(Rest(), rest144);
    MoveTo(96);
    EXPECT_EQ(Layout(*form_), before);
    EXPECT_EQ(Rest(), rest);
}

} // namespace
