// The stack display under Windows: its lines at each height, the entry line, the sunken
// frame, the appearance defaults, a hidden display, and the picture copied in one piece.
#include "StackWindow.h"

#include "Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kWidth = 150;
const char kLabels[] = "XYZW456789"; // the label of each depth

// Depth and text top of one line of the display.
struct Line {
    int depth, top;
};

// A display on a shown form at a fixed place, its ten levels holding different values.
class StackWindowTest : public testing::Test {
protected:
    void SetUp() override {
        form_ = new TForm(nullptr);
        form_->SetPosition(60, 60);
        form_->SetClientSize(240, 220);
        display_ = new TStackWindow(form_);
        display_->Beeper = &silent_;
        display_->SetBounds(10, 10, kWidth, 41);
        display_->SetParent(form_);
        for (int i = 9; i >= 0; --i)
            display_->Stack->Push(1.5L * (i + 1) + 1000 * i); // depth i holds its own value
        form_->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        delete form_;
        Application->ProcessMessages();
    }

    // The text a level shows when nothing is being typed.
    std::string LevelText(int depth) const {
        return std::string{kLabels[depth], ':', ' '} + display_->FormatNumber(display_->Stack->Peek(depth));
    }

    // The picture the display must show at height h: its colour inside a sunken one-pixel
    // frame, and each line's text at x = 5, drawn in order on the display's colour.
    void DrawExpected(TBitmap &picture, int h, const std::vector<std::pair<int, std::string>> &lines) {
        const int w = kWidth;
        picture.SetSize(w, h);
        HDC dc = picture.Canvas()->Handle();
        const COLORREF back = ColorToRGB(display_->Color);
        RECT all{0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        HFONT font = CreateFontHandle(display_->Font);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, back);
        SetTextColor(dc, ColorToRGB(display_->Font.Color));
        for (const auto &[top, text] : lines)
            TextOutA(dc, 5, top, text.c_str(), static_cast<int>(text.size()));
        SelectObject(dc, old);
        DeleteObject(font);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
        for (int y = 0; y < h; ++y) {
            SetPixel(dc, w - 1, y, light);
            SetPixel(dc, 0, y, shadow);
        }
        for (int x = 1; x < w - 1; ++x) {
            SetPixel(dc, x, 0, shadow);
            SetPixel(dc, x, h - 1, light);
        }
        SetPixel(dc, w - 1, h - 1, light);
    }

    // Pixels of `actual` (at offset) that differ from `expected`; the first is described in `first`.
    static int Mismatches(HDC actual, int dx, int dy, TBitmap &expected, std::string &first) {
        int wrong = 0;
        for (int y = 0; y < expected.Height(); ++y)
            for (int x = 0; x < expected.Width(); ++x)
                if (GetPixel(actual, dx + x, dy + y) != expected.Canvas()->Pixel(x, y) && wrong++ == 0)
                    first = "first at " + std::to_string(x) + "," + std::to_string(y);
        return wrong;
    }

    // Paints the display into a memory picture, as its form's paint does.
    void PaintInto(TBitmap &picture) {
        picture.SetSize(display_->Width(), display_->Height());
        display_->PaintTo(picture.Canvas()->Handle());
    }

    void CoverDisplay() {
        TWindowDc dc(form_->Handle());
        RECT r = display_->BoundsRect().ToRECT();
        HBRUSH brush = CreateSolidBrush(kMagenta);
        FillRect(dc.get(), &r, brush);
        DeleteObject(brush);
        ValidateRect(form_->Handle(), nullptr);
    }

    class : public IBeeper {
        void Beep(unsigned) override {}
    } silent_;
    TForm *form_ = nullptr;
    TStackWindow *display_ = nullptr;
};

TEST_F(StackWindowTest, LinesStandEighteenPixelsApartFromTwentyAboveTheBottom) {
    struct Case {
        int height;
        std::vector<Line> lines;
    } cases[] = {
        {41, {{0, 21}, {1, 3}}}, // Small and Large window sizes: X and Y
        {185,                    // Medium: all ten levels, the deepest at the top
         {{0, 165}, {1, 147}, {2, 129}, {3, 111}, {4, 93}, {5, 75}, {6, 57}, {7, 39}, {8, 21}, {9, 3}}},
        {38, {{0, 18}, {1, 0}}},
        {37, {{0, 17}}}, // below 38 only the X line
        {12, {{0, -8}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        display_->SetHeight(c.height);
        std::vector<std::pair<int, std::string>> lines;
        for (const Line &l : c.lines) {
            EXPECT_EQ(display_->LineText(l.depth), LevelText(l.depth));
            lines.emplace_back(l.top, LevelText(l.depth));
        }
        TBitmap expected, actual;
        DrawExpected(expected, c.height, lines);
        PaintInto(actual);
        std::string first;
        EXPECT_EQ(Mismatches(actual.Canvas()->Handle(), 0, 0, expected, first), 0) << first;

        // The frame looks sunk: shadow left and top, highlight right and bottom.
        const int h = c.height;
        TCanvas *a = actual.Canvas();
        EXPECT_EQ(a->Pixel(0, h / 2), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(a->Pixel(kWidth / 2, 0), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(a->Pixel(kWidth - 1, h / 2), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(a->Pixel(kWidth / 2, h - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(a->Pixel(1, 1), ColorToRGB(display_->Color));
    }
    EXPECT_EQ(display_->LineText(9).substr(0, 3), "9: ");
}

TEST_F(StackWindowTest, WhileTypingTheXLineShowsTheEntryAndDeeperLinesStay) {
    display_->SetHeight(185);
    display_->SendKey(kcEnter); // X copied to Y, lift off: the number typed next replaces the copy
    std::vector<std::string> before;
    for (int depth = 1; depth < 10; ++depth)
        before.push_back(display_->LineText(depth));
    for (int code : {kcZero + 1, kcZero + 2, static_cast<int>(kcDecimal)})
        display_->SendKey(code);

    ASSERT_TRUE(display_->Entering);
    EXPECT_EQ(display_->LineText(0), "X: 12.");
    std::vector<std::pair<int, std::string>> lines{{165, "X: 12."}};
    for (int depth = 1; depth < 10; ++depth) {
        EXPECT_EQ(display_->LineText(depth), before[depth - 1]);
        lines.emplace_back(165 - 18 * depth, before[depth - 1]);
    }
    TBitmap expected;
    DrawExpected(expected, 185, lines);
    // SendKey redraws at once: the window shows it without a paint cycle.
    TWindowDc dc(form_->Handle());
    std::string first;
    EXPECT_EQ(Mismatches(dc.get(), display_->Left(), display_->Top(), expected, first), 0) << first;
}

TEST_F(StackWindowTest, RedrawPaintsAtOnceUnlessHidden) {
    TBitmap expected;
    DrawExpected(expected, 41, {{21, LevelText(0)}, {3, LevelText(1)}});
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        display_->SetVisible(visible);
        UpdateWindow(form_->Handle());
        CoverDisplay();
        display_->Redraw();
        TWindowDc dc(form_->Handle());
        std::string first;
        int wrong = Mismatches(dc.get(), display_->Left(), display_->Top(), expected, first);
        if (visible) {
            EXPECT_EQ(wrong, 0) << first;
        } else {
            EXPECT_EQ(GetPixel(dc.get(), display_->Left(), display_->Top()), kMagenta);
            EXPECT_EQ(wrong, kWidth * 41); // every pixel still the cover
        }
    }
    TBitmap cover;
    cover.SetSize(kWidth, 41);
    cover.Canvas()->Brush.Color = static_cast<TColor>(kMagenta);
    cover.Canvas()->FillRect(Rect(0, 0, kWidth, 41));
    display_->PaintTo(cover.Canvas()->Handle()); // a paint of the hidden display
    EXPECT_EQ(cover.Canvas()->Pixel(0, 0), kMagenta);
    EXPECT_EQ(cover.Canvas()->Pixel(75, 30), kMagenta);
}

// The whole picture is composed off screen and reaches the screen as one copy: recorded
// in a metafile, a paint is one block transfer of the display's size and nothing else.
TEST_F(StackWindowTest, PaintIsOneCopyOfAPictureComposedOffScreen) {
    display_->SetHeight(185);
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(recorder, nullptr);
    display_->PaintTo(recorder);
    HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    ASSERT_NE(metafile, nullptr);
    std::vector<BYTE> bits(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bits.size()), bits.data());
    DeleteEnhMetaFile(metafile);

    const DWORD drawing[] = {EMR_BITBLT,       EMR_STRETCHBLT,     EMR_STRETCHDIBITS, EMR_SETDIBITSTODEVICE,
                             EMR_EXTTEXTOUTA,  EMR_EXTTEXTOUTW,    EMR_POLYTEXTOUTA,  EMR_POLYTEXTOUTW,
                             EMR_LINETO,       EMR_POLYLINE,       EMR_POLYLINE16,    EMR_POLYLINETO,
                             EMR_POLYLINETO16, EMR_POLYPOLYLINE16, EMR_RECTANGLE,     EMR_POLYGON16,
                             EMR_POLYGON,      EMR_ELLIPSE,        EMR_FILLRGN,       EMR_PAINTRGN,
                             EMR_FILLPATH,     EMR_STROKEPATH,     EMR_SETPIXELV,     EMR_MASKBLT};
    std::vector<const ENHMETARECORD *> drawn;
    for (std::size_t at = 0; at + sizeof(EMR) <= bits.size();) {
        auto *record = reinterpret_cast<const ENHMETARECORD *>(bits.data() + at);
        if (std::find(std::begin(drawing), std::end(drawing), record->iType) != std::end(drawing))
            drawn.push_back(record);
        if (record->nSize == 0)
            break;
        at += record->nSize;
    }
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_TRUE(drawn[0]->iType == EMR_BITBLT || drawn[0]->iType == EMR_STRETCHBLT) << drawn[0]->iType;
    auto *copy = reinterpret_cast<const EMRBITBLT *>(drawn[0]); // EMRSTRETCHBLT begins alike
    EXPECT_EQ(copy->xDest, 0);
    EXPECT_EQ(copy->yDest, 0);
    EXPECT_EQ(copy->cxDest, kWidth);
    EXPECT_EQ(copy->cyDest, 185);
    EXPECT_EQ(copy->dwRop, static_cast<DWORD>(SRCCOPY));
}

TEST(StackWindowDefaults, WhiteDisplayFontOnBlueGreyOnScreensOfSixteenBitsAndMore) {
    if (ScreenColorDepth() < 16)
        GTEST_SKIP() << "a screen of " << ScreenColorDepth() << " bits per pixel";
    TStackWindow display(nullptr);
    EXPECT_EQ(display.Color, 12556923); // red 123, green 154, blue 191
    EXPECT_EQ(ColorToRGB(display.Color), RGB(123, 154, 191));
    EXPECT_EQ(display.Font.Color, clWhite);
    EXPECT_EQ(display.Font.Name, "OCR A Extended");
    EXPECT_EQ(display.Font.Size(), 12);
}

} // namespace
