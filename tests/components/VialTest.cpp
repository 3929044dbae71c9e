// The vial gauge under Windows: its drawing checked pixel by pixel, drawn into a bitmap and drawn by
// its setters straight onto its parent's window.
#include "../../components/Vial.h"

#include "Forms.h"

#include "../AccessibleView.h"
#include "../HighContrast.h"
#include "../ImportPatch.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

namespace {

constexpr int kWidth = 57, kHeight = 113; // the installer's gauge
constexpr COLORREF kBackground = RGB(200, 180, 160);
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
constexpr TColor kNavy = 0x800000;

// A bitmap of the gauge's size in the background colour, with the gauge drawn on it as its parent's
// paint would draw it.
void Render(TVial &vial, TBitmap &out, COLORREF background = kBackground) {
    out.SetSize(vial.Width(), vial.Height());
    out.Canvas()->Brush.Color = static_cast<TColor>(background);
    out.Canvas()->FillRect(Rect(0, 0, vial.Width(), vial.Height()));
    vial.PaintTo(out.Canvas()->Handle());
}

// The installer's gauge, alone (no parent): Perspective 0.2, navy, at the given level.
struct TSetupVial {
    explicit TSetupVial(double level) : vial(nullptr) {
        vial.SetBounds(0, 0, kWidth, kHeight);
        vial.SetPerspective(0.2);
        vial.SetLiquidColor(kNavy);
        vial.SetPercentFilled(level);
    }
    TVial vial;
};

// The installer's gauge drawn independently from its figures: rim height p 11, a navy column c pixels
// high, the glass rectangle (0, 11, 57, 101) and the three white reflections; the bottom ellipse
// (0, 0, 64) and the surface (127, 127, 191).
void DrawSetupGauge(TBitmap &out, int c) {
    constexpr int w = kWidth, h = kHeight, p = 11;
    out.SetSize(w, h);
    HDC dc = out.Canvas()->Handle();
    auto fill = [dc](COLORREF colour) { return CreateSolidBrush(colour); };
    HBRUSH background = fill(kBackground);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, background);
    DeleteObject(background);
    HPEN black = CreatePen(PS_SOLID, 1, kBlack), white = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ oldPen = SelectObject(dc, black);
    HBRUSH brushes[] = {fill(RGB(0, 0, 128)), fill(RGB(0, 0, 64)), fill(RGB(127, 127, 191)), fill(kWhite)};
    HGDIOBJ oldBrush = SelectObject(dc, brushes[0]);
    Rectangle(dc, 0, h - c - p, w, h - p);
    SelectObject(dc, brushes[1]);
    Ellipse(dc, 0, h - 2 * p, w, h);
    SelectObject(dc, brushes[2]);
    Ellipse(dc, 0, h - 2 * p - c, w, h - c);

    TBitmap glass;
    glass.SetSize(w, h);
    HDC g = glass.Canvas()->Handle();
    FillRect(g, &all, brushes[3]);
    HGDIOBJ gPen = SelectObject(g, black), gBrush = SelectObject(g, brushes[3]);
    Rectangle(g, 0, 11, 57, 101);
    Ellipse(g, 0, h - 2 * p, w, h);
    Ellipse(g, 0, 0, w, 2 * p);
    SelectObject(g, gPen);
    SelectObject(g, gBrush);
    BitBlt(dc, 0, 0, w, h, g, 0, 0, SRCAND);

    SelectObject(dc, white);
    SelectObject(dc, brushes[3]);
    Rectangle(dc, 7, 19, 9, 109);
    Rectangle(dc, 17, 21, 21, 111);
    Rectangle(dc, 27, 22, 29, 112);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(black);
    DeleteObject(white);
    for (HBRUSH b : brushes)
        DeleteObject(b);
}

// How many pixels differ; the first one is described in `first`.
int Mismatches(TBitmap &got, TBitmap &want, std::string &first) {
    int wrong = 0;
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            if (got.Canvas()->Pixel(x, y) != want.Canvas()->Pixel(x, y) && wrong++ == 0)
                first = "first at " + std::to_string(x) + "," + std::to_string(y);
    return wrong;
}

TEST(VialTest, NewGaugeHasItsInitialValues) {
    TVial vial(nullptr);
    EXPECT_EQ(vial.PercentFilled(), 0.0);
    EXPECT_EQ(vial.Perspective(), 0.0);
    EXPECT_EQ(vial.LiquidColor(), 11490338);
    vial.SetPercentFilled(0.5); // no parent, no size: nothing to draw on, and no harm
    EXPECT_EQ(vial.PercentFilled(), 0.5);
}

// Every pixel of the installer's gauge at its four levels, against the gauge drawn from its figures:
// the column is 22, 45, 67 and 90 pixels (from the unrounded 113 - 2 x 57 x 0.2, not from 2p).
TEST(VialTest, NavyColumnAtTheFourLevels) {
    const struct {
        double level;
        int c;
    } cases[] = {{0.25, 22}, {0.5, 45}, {0.75, 67}, {1.0, 90}};
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << "level " << k.level);
        TSetupVial gauge(k.level);
        TBitmap got, want;
        Render(gauge.vial, got);
        DrawSetupGauge(want, k.c);
        std::string first;
        EXPECT_EQ(Mismatches(got, want, first), 0) << first;
    }
}

// Pixels that say what each part is, at level 0.5 (c 45, p 11).
TEST(VialTest, PartsOfTheDrawingAtHalf) {
    TSetupVial gauge(0.5);
    TBitmap bmp;
    Render(gauge.vial, bmp);
    const struct {
        const char *what;
        int x, y;
        COLORREF colour;
    } cases[] = {
        {"the liquid's side", 45, 80, RGB(0, 0, 128)},
        {"the bottom through the liquid", 45, 108, RGB(0, 0, 64)},
        {"the surface", 45, 57, RGB(127, 127, 191)},
        {"the empty glass shows the parent", 45, 35, kBackground},
        {"outside the vial shows the parent", 1, 1, kBackground},
        {"the glass's left side", 0, 35, kBlack},
        {"the glass's right side (right edge excluded)", 56, 35, kBlack},
        {"just inside the right side", 55, 35, kBackground},
        {"the rim's top", 45, 3, kBackground}, // inside the rim ellipse: white glass leaves it
        {"reflection 1, top left", 7, 19, kWhite},
        {"reflection 1, bottom right", 8, 108, kWhite},
        {"beside reflection 1", 9, 85, RGB(0, 0, 128)},
        {"reflection 2", 20, 110, kWhite},
        {"reflection 3, over the surface", 28, 57, kWhite},
        {"reflection 3 starts at 2p, below the rim", 27, 22, kWhite},
        {"beside reflection 3", 26, 30, kBackground},
    };
    for (const auto &k : cases)
        EXPECT_EQ(bmp.Canvas()->Pixel(k.x, k.y), k.colour) << k.what << " at " << k.x << "," << k.y;
}

// The bottom and the surface come from the raw bytes of the liquid colour: halved, and half way to
// white. A system colour is split as it stands (its high byte ignored), while the side is painted in
// the colour that the system colour stands for.
TEST(VialTest, BottomAndSurfaceColoursFromTheLiquidColour) {
    const struct {
        const char *name;
        TColor liquid;
        COLORREF side, bottom, surface;
    } cases[] = {
        {"navy", kNavy, RGB(0, 0, 128), RGB(0, 0, 64), RGB(127, 127, 191)},
        {"the initial blue", 11490338, RGB(34, 84, 175), RGB(17, 42, 87), RGB(144, 169, 215)},
        {"white", 0xFFFFFF, RGB(255, 255, 255), RGB(127, 127, 127), RGB(255, 255, 255)},
        {"button face, a system colour", clBtnFace, GetSysColor(COLOR_BTNFACE), RGB(7, 0, 0), RGB(135, 127, 127)},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        TSetupVial gauge(0.5);
        gauge.vial.SetLiquidColor(k.liquid);
        TBitmap bmp;
        Render(gauge.vial, bmp);
        EXPECT_EQ(bmp.Canvas()->Pixel(45, 80), k.side);
        EXPECT_EQ(bmp.Canvas()->Pixel(45, 108), k.bottom);
        EXPECT_EQ(bmp.Canvas()->Pixel(45, 57), k.surface);
    }
}

// Without perspective both ellipses collapse: the glass is a plain rectangle outline, the liquid a
// rectangle from the bottom up to c = trunc(H x level) (84.75 gives 84).
TEST(VialTest, PerspectiveZeroIsAPlainRectangle) {
    TVial vial(nullptr);
    vial.SetBounds(0, 0, kWidth, kHeight);
    vial.SetLiquidColor(kNavy);
    vial.SetPercentFilled(0.75);
    TBitmap bmp;
    Render(vial, bmp);
    const int top = kHeight - 84; // the liquid's top outline
    const struct {
        const char *what;
        int x, y;
        COLORREF colour;
    } cases[] = {
        {"the glass's top edge", 45, 0, kBlack},
        {"the glass's bottom edge", 45, kHeight - 1, kBlack},
        {"the glass's left edge", 0, 10, kBlack},
        {"the empty glass", 45, top - 1, kBackground},
        {"the liquid's top outline", 45, top, kBlack},
        {"the liquid", 45, top + 1, RGB(0, 0, 128)},
        {"the liquid at the bottom", 45, kHeight - 2, RGB(0, 0, 128)},
        {"reflection 1 starts at the top (1.8p = 0)", 7, 0, kWhite},
        {"reflection 1 reaches the bottom edge", 7, kHeight - 1, kWhite},
    };
    for (const auto &k : cases)
        EXPECT_EQ(bmp.Canvas()->Pixel(k.x, k.y), k.colour) << k.what << " at " << k.x << "," << k.y;
}

// A level above 1 is drawn as computed: at 1.1 the column is trunc(90.2 x 1.1) = 99, and the liquid's
// side reaches above the rim's middle line, where a level clamped to 1 would show its surface.
TEST(VialTest, LevelAboveOneIsNotClamped) {
    TSetupVial over(1.1), full(1.0);
    TBitmap a, b;
    Render(over.vial, a);
    Render(full.vial, b);
    EXPECT_EQ(a.Canvas()->Pixel(45, 16), RGB(0, 0, 128));
    EXPECT_EQ(b.Canvas()->Pixel(45, 16), RGB(127, 127, 191));
    TBitmap want;
    DrawSetupGauge(want, 99);
    std::string first;
    EXPECT_EQ(Mismatches(a, want, first), 0) << first;
}

UINT playedDpi = 96;
UINT WINAPI PlayedDpiForWindow(HWND) {
    return playedDpi;
}

// The installer's gauge on a form made at each display scale (played in front of the system's function):
// placed from its design, it draws every figure at its scaled size, its outlines as wide as a design
// pixel. Down the column at 45 % of the width (between two reflections), at level 0.5: the empty glass,
// the surface's outline at h - 2p - c and the surface below it, then the bottom's outline on the last rows;
// across the empty glass, the glass's sides.
TEST(VialScaleTest, FiguresAndOutlinesAtTheScale) {
    TRunTimeFunctions functions;
    ASSERT_TRUE(functions.Ready()) << "no import of GetProcAddress";
    functions.Set("GetDpiForWindow", PlayedDpiForWindow);
    const struct {
        UINT dpi;
        int width, height, surface, line;
    } cases[] = {{96, 57, 113, 46, 1}, {120, 71, 141, 57, 1}, {144, 86, 170, 69, 2}, {192, 114, 226, 92, 2}};
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.dpi << " DPI");
        playedDpi = k.dpi;
        TForm form(nullptr);
        form.Handle();
        auto *vial = new TVial(&form);
        vial->SetParent(&form);
        form.Place(vial, 16, 8, kWidth, kHeight);
        ASSERT_EQ(vial->Width(), k.width);
        ASSERT_EQ(vial->Height(), k.height);
        vial->SetPerspective(0.2);
        vial->SetLiquidColor(kNavy);
        vial->SetPercentFilled(0.5);
        TBitmap bmp;
        Render(*vial, bmp);
        const auto at = [&bmp](int x, int y) { return bmp.Canvas()->Pixel(x, y); };
        const int x = k.width * 45 / 100, w = k.width, h = k.height, glass = k.surface - 3;
        EXPECT_EQ(at(x, k.surface - 1), kBackground) << "the empty glass";
        for (int i = 0; i < k.line; ++i) {
            EXPECT_EQ(at(x, k.surface + i), kBlack) << "the surface's outline, row " << i;
            EXPECT_EQ(at(x, h - 1 - i), kBlack) << "the bottom's outline, row " << i;
            EXPECT_EQ(at(i, glass), kBlack) << "the left side, column " << i;
            EXPECT_EQ(at(w - 1 - i, glass), kBlack) << "the right side, column " << i;
        }
        EXPECT_EQ(at(x, k.surface + k.line), RGB(127, 127, 191)) << "the surface";
        EXPECT_EQ(at(x, h - 1 - k.line), RGB(0, 0, 64)) << "the bottom";
        EXPECT_EQ(at(k.line, glass), kBackground) << "inside the left side";
        EXPECT_EQ(at(w - 1 - k.line, glass), kBackground) << "inside the right side";
    }
    playedDpi = 96;
}

// On its parent's window: the setters draw at once, without a paint; a lower level is drawn over the
// old picture, so the old liquid above it stays until the parent repaints.
class VialOnFormTest : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1010, 10);
        form_ = new TForm(nullptr);
        form_->Color = static_cast<TColor>(kBackground);
        form_->SetPosition(80, 80);
        form_->SetClientSize(120, 160);
        vial_ = new TVial(form_);
        vial_->SetBounds(20, 10, kWidth, kHeight);
        vial_->SetParent(form_);
        form_->Show();
        Application->ProcessMessages();
        vial_->SetPerspective(0.2);
        vial_->SetLiquidColor(kNavy);
    }
    void TearDown() override {
        delete form_;
        Application->ProcessMessages();
    }
    COLORREF Screen(int x, int y) {
        TWindowDc dc(form_->Handle());
        return GetPixel(dc.get(), vial_->Left() + x, vial_->Top() + y);
    }
    // Nothing waits to be painted: whatever shows was drawn at once.
    void Settle() {
        UpdateWindow(form_->Handle());
        ValidateRect(form_->Handle(), nullptr);
    }
    TForm *form_ = nullptr;
    TVial *vial_ = nullptr;
};

TEST_F(VialOnFormTest, LoweredLevelLeavesTheOldLiquidUntilTheParentRepaints) {
    Settle();
    vial_->SetPercentFilled(0.75); // c 67: the side from y 35 down
    EXPECT_EQ(Screen(45, 50), RGB(0, 0, 128)) << "drawn at once";
    Settle();
    vial_->SetPercentFilled(0.25); // c 22: the surface ellipse spans y 58..90
    EXPECT_EQ(Screen(45, 74), RGB(127, 127, 191)) << "the new surface";
    EXPECT_EQ(Screen(45, 50), RGB(0, 0, 128)) << "the old liquid above it stays";
    InvalidateRect(form_->Handle(), nullptr, FALSE);
    UpdateWindow(form_->Handle());
    EXPECT_EQ(Screen(45, 50), kBackground) << "gone after the parent's repaint";
    EXPECT_EQ(Screen(45, 74), RGB(127, 127, 191));
}

TEST_F(VialOnFormTest, EverySetterDrawsAtOnce) {
    vial_->SetPercentFilled(0.5);
    Settle();
    vial_->SetLiquidColor(0xFFFFFF); // white liquid: the side turns white at once
    EXPECT_EQ(Screen(45, 80), RGB(255, 255, 255));
    Settle();
    vial_->SetPerspective(0); // no ellipses: the liquid's outline is a straight line at H - c
    EXPECT_EQ(Screen(45, kHeight - 56), kBlack);
}

// A screen reader finds the gauge in its parent's client object: a progress bar in percent. In high
// contrast it is drawn flat in the system's colours.
TEST_F(VialOnFormTest, AProgressBarInPercentAndFlatInHighContrast) {
    vial_->SetPercentFilled(0.25);
    TAccessibleView view = ReadAccessible(form_->Handle(), 1);
    ASSERT_TRUE(view.Found);
    EXPECT_EQ(view.Role, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(view.Name, "Installation progress");
    EXPECT_EQ(view.Value, "25 %");
    vial_->SetPercentFilled(0.75);
    EXPECT_EQ(ReadAccessible(form_->Handle(), 1).Value, "75 %");

    // The picture of a whole repaint (a raised level is drawn over the old one).
    RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Settle();
    std::vector<COLORREF> before;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            before.push_back(Screen(x, y));

    THighContrast highContrast;
    ASSERT_TRUE(highContrast.Ready());
    highContrast.Set(true, form_->Handle());
    Application->ProcessMessages();
    const COLORREF allowed[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHT)};
    int highlighted = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF got = Screen(x, y);
            EXPECT_TRUE(got == allowed[0] || got == allowed[1] || got == allowed[2]) << x << "," << y;
            highlighted += got == allowed[2];
        }
    EXPECT_GT(highlighted, kWidth * kHeight / 2) << "three quarters full";
    highContrast.Set(false, form_->Handle());
    Application->ProcessMessages();
    Settle();
    std::vector<COLORREF> after;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            after.push_back(Screen(x, y));
    EXPECT_TRUE(after == before) << "the gauge's picture again";
}

} // namespace
