// The keypad key under Windows: the strip and its fitting, the faces drawn at once, and the
// mouse rules (drag out and in, release outside or on the edge, right button, double-click).
#include "../../components/ModeBtn.h"

#include "Forms.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 33, kHeight = 25;
constexpr COLORREF kBlack = RGB(0, 0, 0), kMagenta = RGB(255, 0, 255);

// Every pixel of every image differs from its neighbours, from the other images and from black.
COLORREF ImagePixel(int image, int x, int y) {
    return RGB(40 + 5 * x, 40 + 5 * y, 30 + 70 * image);
}

// A strip of `images` images of the key's size, side by side.
void MakeStrip(TBitmap &strip, int images) {
    strip.SetSize(kWidth * images, kHeight);
    for (int i = 1; i <= images; ++i)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                SetPixel(strip.Canvas()->Handle(), kWidth * (i - 1) + x, y, ImagePixel(i, x, y));
}

// A strip of solid images of any size: image i has colour colours[i - 1].
void MakeSolidStrip(TBitmap &strip, int width, int height, const std::vector<COLORREF> &colours) {
    strip.SetSize(width, height);
    const int w = width / static_cast<int>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        strip.Canvas()->Brush.Color = static_cast<TColor>(colours[i]);
        strip.Canvas()->FillRect(Rect(w * static_cast<int>(i), 0, w * static_cast<int>(i + 1), height));
    }
}

// A key with a three-image strip showing image 2, on a shown form at a fixed place.
class ModeButtonTest : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1010, 10); // the real pointer stays away from the form
        form_ = new TForm(nullptr);
        form_->SetPosition(60, 60);
        form_->SetClientSize(160, 100);
        button_ = new TModeButton(form_);
        button_->SetBounds(20, 30, kWidth, kHeight);
        TBitmap strip;
        MakeStrip(strip, 3);
        button_->SetGlyph(&strip);
        button_->SetGlyphNum(3);
        button_->SetCurrentGlyph(2);
        button_->OnClick = [this](TObject *sender) {
            EXPECT_EQ(sender, button_);
            ++clicks_;
        };
        button_->SetParent(form_);
        form_->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        delete form_;
        Application->ProcessMessages();
    }

    // Sends a mouse message at a point given relative to the key.
    void Mouse(UINT msg, int x, int y) {
        WPARAM keys = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK ? MK_LBUTTON
                      : msg == WM_RBUTTONDOWN                          ? MK_RBUTTON
                                                                       : 0;
        SendMessageA(form_->Handle(), msg, keys, MAKELPARAM(button_->Left() + x, button_->Top() + y));
    }

    COLORREF Screen(int x, int y) {
        TWindowDc dc(form_->Handle());
        return GetPixel(dc.get(), button_->Left() + x, button_->Top() + y);
    }

    // Pixels of the key's area on the window that differ from the face of `image`, released
    // or pressed; the first one is described in `first`.
    int FaceMismatches(int image, bool down, std::string *first = nullptr) {
        TWindowDc dc(form_->Handle());
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                COLORREF want = !down              ? ImagePixel(image, x, y)
                                : x == 0 || y == 0 ? kBlack
                                                   : ImagePixel(image, x - 1, y - 1);
                COLORREF got = GetPixel(dc.get(), button_->Left() + x, button_->Top() + y);
                if (got != want && wrong++ == 0 && first)
                    *first = "at " + std::to_string(x) + "," + std::to_string(y);
            }
        return wrong;
    }

    // Covers the key's area on the window with magenta, as a mark that nothing drew there.
    void CoverKey() {
        TWindowDc dc(form_->Handle());
        RECT r = button_->BoundsRect().ToRECT();
        HBRUSH brush = CreateSolidBrush(kMagenta);
        FillRect(dc.get(), &r, brush);
        DeleteObject(brush);
        ValidateRect(form_->Handle(), nullptr);
    }
    int CoveredPixels() {
        TWindowDc dc(form_->Handle());
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += GetPixel(dc.get(), button_->Left() + x, button_->Top() + y) == kMagenta;
        return n;
    }

    TForm *form_ = nullptr;
    TModeButton *button_ = nullptr;
    int clicks_ = 0;
};

TEST_F(ModeButtonTest, ShowsTheSelectedImageAndThePressedFace) {
    std::string where;
    EXPECT_EQ(FaceMismatches(2, false, &where), 0) << where;
    button_->SetDown(true);
    EXPECT_EQ(FaceMismatches(2, true, &where), 0) << where; // black line left and top, image 1 px in
    button_->SetDown(false);
    EXPECT_EQ(FaceMismatches(2, false, &where), 0) << where; // the whole image is back over the line
    button_->SetCurrentGlyph(3);
    EXPECT_EQ(FaceMismatches(3, false, &where), 0) << where;
}

// The setters draw through the canvas at once, without a paint cycle, also for an equal value.
TEST_F(ModeButtonTest, SettersDrawTheFaceAtOnce) {
    struct Case {
        const char *name;
        std::function<void()> set;
        int image;
        bool down;
    } cases[] = {
        {"same CurrentGlyph", [this] { button_->SetCurrentGlyph(2); }, 2, false},
        {"same GlyphNum", [this] { button_->SetGlyphNum(3); }, 2, false},
        {"same Down", [this] { button_->SetDown(false); }, 2, false},
        {"other CurrentGlyph", [this] { button_->SetCurrentGlyph(1); }, 1, false},
        {"Down", [this] { button_->SetDown(true); }, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CoverKey();
        c.set();
        std::string where;
        EXPECT_EQ(FaceMismatches(c.image, c.down, &where), 0) << where;
    }
}

TEST_F(ModeButtonTest, NewGlyphIsCopiedAndOnlyInvalidates) {
    TBitmap *own = button_->Glyph();
    HBITMAP before = own->Handle();
    button_->SetGlyph(nullptr); // ignored: the strip stays
    EXPECT_EQ(button_->Glyph(), own);
    EXPECT_EQ(own->Handle(), before);
    EXPECT_EQ(own->Width(), 3 * kWidth);

    RECT update;
    ASSERT_FALSE(GetUpdateRect(form_->Handle(), &update, FALSE));
    {
        TBitmap strip;
        MakeSolidStrip(strip, 3 * kWidth, kHeight, {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
        button_->SetGlyph(&strip);
        EXPECT_EQ(button_->Glyph(), own); // copied into the key's own bitmap
        std::string where;
        EXPECT_EQ(FaceMismatches(2, false, &where), 0) << "drawn before the paint " << where;
        ASSERT_TRUE(GetUpdateRect(form_->Handle(), &update, FALSE));
        RECT key = button_->BoundsRect().ToRECT(), common;
        EXPECT_TRUE(IntersectRect(&common, &update, &key) && EqualRect(&common, &key));
    } // the caller's bitmap is gone; the key keeps its copy
    UpdateWindow(form_->Handle());
    EXPECT_EQ(Screen(0, 0), RGB(0, 200, 0));
    EXPECT_EQ(Screen(kWidth - 1, kHeight - 1), RGB(0, 200, 0));
}

TEST_F(ModeButtonTest, StripOfAnotherSizeIsStretchedOnceAndKeepsThatSize) {
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
    struct Case {
        int width, height;
        bool stretched;
    } cases[] = {
        {2 * kWidth, kHeight, false}, // already fitted
        {20, 10, true},               // smaller
        {2 * kWidth, 40, true},       // right width, wrong height
        {2 * kWidth + 2, kHeight, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TBitmap strip;
        MakeSolidStrip(strip, c.width, c.height, {red, blue});
        button_->SetGlyph(&strip);
        TBitmap *glyph = button_->Glyph();
        const HBITMAP assigned = glyph->Handle();
        button_->SetGlyphNum(2); // draws, fitting the strip first
        EXPECT_EQ(glyph->Handle() != assigned, c.stretched);
        ASSERT_EQ(glyph->Width(), 2 * kWidth);
        ASSERT_EQ(glyph->Height(), kHeight);
        EXPECT_EQ(glyph->Canvas()->Pixel(kWidth / 2, kHeight / 2), red);
        EXPECT_EQ(glyph->Canvas()->Pixel(kWidth + kWidth / 2, kHeight / 2), blue);
        EXPECT_EQ(Screen(kWidth / 2, kHeight / 2), blue);

        // Later draws use the fitted strip as it is.
        const HBITMAP fitted = glyph->Handle();
        button_->SetDown(true);
        button_->SetDown(false);
        button_->Invalidate();
        UpdateWindow(form_->Handle());
        EXPECT_EQ(glyph->Handle(), fitted);
    }
}

// Invisible or not yet placed: the values are stored and nothing is drawn or fitted.
TEST_F(ModeButtonTest, HiddenOrUnplacedKeyStoresValuesWithoutDrawing) {
    for (bool placed : {true, false}) {
        SCOPED_TRACE(placed ? "hidden on the form" : "no parent");
        TModeButton *key = button_;
        TModeButton loose(nullptr);
        if (placed) {
            button_->Hide();
            UpdateWindow(form_->Handle());
        } else {
            key = &loose;
            key->SetBounds(button_->Left(), button_->Top(), kWidth, kHeight);
        }
        TBitmap strip;
        MakeSolidStrip(strip, 10, 10, {RGB(1, 2, 3)}); // would be fitted by any draw
        key->SetGlyph(&strip);
        CoverKey();

        key->SetGlyphNum(2);
        key->SetCurrentGlyph(2);
        key->SetDown(true);
        EXPECT_EQ(key->GlyphNum(), 2);
        EXPECT_EQ(key->CurrentGlyph(), 2);
        EXPECT_TRUE(key->Down());
        EXPECT_EQ(key->Glyph()->Width(), 10);
        EXPECT_EQ(key->Glyph()->Height(), 10);
        EXPECT_EQ(CoveredPixels(), kWidth * kHeight);
    }
}

// ---- The mouse ----

enum class Act { LeftDown, LeftDouble, LeftUp, RightDown, RightUp, Move, SetDown };

struct Step {
    Act act;
    int x, y;   // relative to the key
    bool down;  // Down afterwards (and the face drawn so)
    int clicks; // OnClick count afterwards
};

struct Scenario {
    const char *name;
    std::vector<Step> steps;
};

void PrintTo(const Scenario &scenario, std::ostream *os) {
    *os << scenario.name;
}

class ModeButtonMouseTest : public ModeButtonTest, public testing::WithParamInterface<Scenario> {};

TEST_P(ModeButtonMouseTest, PressedLookFollowsThePointerAndAClickNeedsAReleaseInside) {
    const UINT messages[] = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                             WM_RBUTTONDOWN, WM_RBUTTONUP,     WM_MOUSEMOVE};
    int n = 0;
    for (const Step &s : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++n);
        if (s.act == Act::SetDown)
            button_->SetDown(true); // the keyboard's pressed look
        else
            Mouse(messages[static_cast<int>(s.act)], s.x, s.y);
        EXPECT_EQ(button_->Down(), s.down);
        EXPECT_EQ(Screen(0, 0), s.down ? kBlack : ImagePixel(2, 0, 0));
        EXPECT_EQ(clicks_, s.clicks);
    }
    EXPECT_FALSE(button_->Tracking());
    EXPECT_EQ(form_->CaptureControl(), nullptr);
}

constexpr int W = kWidth, H = kHeight;

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ModeButtonMouseTest,
    testing::Values(
        Scenario{"press and release inside: one click",
                 {{Act::LeftDown, 5, 5, true, 0}, {Act::LeftUp, 6, 7, false, 1}}},
        Scenario{"drag out and back in on every side, bounds included",
                 {{Act::LeftDown, 10, 10, true, 0},
                  {Act::Move, -1, 10, false, 0},
                  {Act::Move, 0, 10, true, 0},
                  {Act::Move, W + 1, 10, false, 0},
                  {Act::Move, W, 10, true, 0},
                  {Act::Move, 10, -1, false, 0},
                  {Act::Move, 10, 0, true, 0},
                  {Act::Move, 10, H + 1, false, 0},
                  {Act::Move, 10, H, true, 0},
                  {Act::Move, W, H, true, 0},
                  {Act::LeftUp, 10, 10, false, 1}}},
        Scenario{"release outside: no click",
                 {{Act::LeftDown, 5, 5, true, 0}, {Act::Move, 60, 5, false, 0}, {Act::LeftUp, 60, 5, false, 0}}},
        Scenario{"release on the right edge: no click",
                 {{Act::LeftDown, 5, 5, true, 0}, {Act::Move, W, 5, true, 0}, {Act::LeftUp, W, 5, false, 0}}},
        Scenario{"release on the bottom edge: no click",
                 {{Act::LeftDown, 5, 5, true, 0}, {Act::Move, 5, H, true, 0}, {Act::LeftUp, 5, H, false, 0}}},
        Scenario{"right button neither presses nor tracks",
                 {{Act::RightDown, 5, 5, false, 0},
                  {Act::Move, 6, 6, false, 0},
                  {Act::RightUp, 5, 5, false, 0},
                  {Act::SetDown, 0, 0, true, 0},
                  {Act::RightDown, 5, 5, true, 0},
                  {Act::Move, 60, 5, true, 0},
                  {Act::RightUp, 5, 5, false, 0}}},
        Scenario{"quick double-click: two clicks",
                 {{Act::LeftDown, 5, 5, true, 0},
                  {Act::LeftUp, 5, 5, false, 1},
                  {Act::LeftDouble, 5, 5, true, 1},
                  {Act::LeftUp, 5, 5, false, 2}}},
        Scenario{"double-click released outside: one click",
                 {{Act::LeftDown, 5, 5, true, 0},
                  {Act::LeftUp, 5, 5, false, 1},
                  {Act::LeftDouble, 5, 5, true, 1},
                  {Act::Move, -3, 5, false, 1},
                  {Act::LeftUp, -3, 5, false, 1}}}),
    [](const testing::TestParamInfo<Scenario> &info) {
        std::string name;
        for (const char *c = info.param.name; *c && *c != ':'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace
