// The component layer under Windows: windowless controls under the mouse (hit-testing,
// capture, the click rule), exceptions out of a window procedure, menu radio groups and
// shortcuts, bitmaps and the canvas.
#include "../BoxCatcher.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "HelpViewer.h"
#include "Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A windowless control that writes everything that reaches it into a shared log.
class TProbe : public TGraphicControl {
public:
    TProbe(TForm *form, const char *name, TRect bounds, std::vector<std::string> &log)
        : TGraphicControl(form), log_(log) {
        Name = name;
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        SetParent(form);
    }
    void MouseDown(TMouseButton, TShiftState shift, int x, int y) override {
        Write(shift & ssDouble ? "dbl" : "down", x, y);
    }
    void MouseMove(TShiftState, int x, int y) override { Write("move", x, y); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { Write("up", x, y); }
    void Click() override {
        log_.push_back(Name + " click");
        TGraphicControl::Click();
    }

private:
    void Write(const char *what, int x, int y) {
        log_.push_back(Name + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> &log_;
};

using Log = std::vector<std::string>;

// A shown host form at a fixed place, driven by real mouse messages in client coordinates.
class HostFormTest : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1010, 10); // the real pointer stays away from the form
        form_ = new TForm(nullptr);
        form_->SetPosition(60, 60);
        form_->SetClientSize(200, 150);
        form_->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        delete form_;
        Application->OnException = nullptr;
        Application->ProcessMessages();
    }
    LRESULT Mouse(UINT msg, int x, int y) {
        WPARAM keys = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK ? MK_LBUTTON : 0;
        return SendMessageA(form_->Handle(), msg, keys, MAKELPARAM(x, y));
    }
    void LeftClick(int x, int y) {
        Mouse(WM_LBUTTONDOWN, x, y);
        Mouse(WM_LBUTTONUP, x, y);
    }

    TForm *form_ = nullptr;
    Log log_;
};

// ---- Hit-testing ----

using HitTest = HostFormTest;

TEST_F(HitTest, TopmostVisibleControlUnderThePointGetsThePress) {
    auto *a = new TProbe(form_, "A", Rect(10, 10, 70, 70), log_);
    auto *b = new TProbe(form_, "B", Rect(40, 40, 100, 100), log_); // above A
    new TProbe(form_, "Hidden", Rect(0, 0, 200, 150), log_);
    form_->Controls().back()->Hide();
    auto *bevel = new TBevel(form_); // a decoration over everything
    bevel->SetBounds(0, 0, 200, 150);
    bevel->SetParent(form_);

    struct Case {
        int x, y;
        TControl *expected;
    } cases[] = {
        {10, 10, a},        // left and top edges belong to the control
        {39, 39, a},        //
        {40, 40, b},        // the overlap: the later control is on top
        {69, 69, b},        //
        {99, 99, b},        //
        {100, 50, nullptr}, // right edge excluded
        {50, 100, nullptr}, // bottom edge excluded
        {9, 50, nullptr},   //
        {150, 20, nullptr}, // only the bevel and the hidden control lie here
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        EXPECT_EQ(form_->ControlAtPos(c.x, c.y), c.expected);
        log_.clear();
        LeftClick(c.x, c.y);
        if (c.expected) {
            ASSERT_FALSE(log_.empty());
            EXPECT_EQ(log_.front().substr(0, log_.front().find(' ')), c.expected->Name);
        } else {
            EXPECT_TRUE(log_.empty());
        }
    }
}

// ---- Capture and the click rule ----

using MouseRouting = HostFormTest;

TEST_F(MouseRouting, PressedControlKeepsTheMouseUntilTheRelease) {
    new TProbe(form_, "A", Rect(10, 10, 50, 50), log_);
    new TProbe(form_, "B", Rect(100, 80, 180, 140), log_);
    Mouse(WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(GetCapture(), form_->Handle());
    Mouse(WM_MOUSEMOVE, 150, 120); // over B
    Mouse(WM_MOUSEMOVE, -5, -7);   // outside the window
    Mouse(WM_LBUTTONUP, 160, 130); // over B
    EXPECT_EQ(log_, (Log{"A down 10,10", "A move 140,110", "A move -15,-17", "A up 150,120"}));
    EXPECT_EQ(form_->CaptureControl(), nullptr);
    EXPECT_NE(GetCapture(), form_->Handle());

    log_.clear();
    Mouse(WM_MOUSEMOVE, 20, 20); // no button held: moves are not routed
    EXPECT_TRUE(log_.empty());
}

TEST_F(MouseRouting, ClickComesBeforeTheReleaseAndOnlyForAnOrdinaryPressReleasedInside) {
    new TProbe(form_, "A", Rect(10, 10, 50, 50), log_);
    struct Step {
        UINT msg;
        int x, y;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        Log expected;
    } cases[] = {
        {"press and release inside",
         {{WM_LBUTTONDOWN, 20, 20}, {WM_LBUTTONUP, 30, 25}},
         {"A down 10,10", "A click", "A up 20,15"}},
        {"release on the far edge", {{WM_LBUTTONDOWN, 20, 20}, {WM_LBUTTONUP, 50, 20}}, {"A down 10,10", "A up 40,10"}},
        {"out and back in",
         {{WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 120, 20}, {WM_LBUTTONUP, 11, 49}},
         {"A down 10,10", "A move 110,10", "A click", "A up 1,39"}},
        {"double-click",
         {{WM_LBUTTONDOWN, 20, 20}, {WM_LBUTTONUP, 20, 20}, {WM_LBUTTONDBLCLK, 20, 20}, {WM_LBUTTONUP, 20, 20}},
         {"A down 10,10", "A click", "A up 10,10", "A dbl 10,10", "A up 10,10"}},
        {"right button", {{WM_RBUTTONDOWN, 20, 20}, {WM_RBUTTONUP, 20, 20}}, {"A down 10,10", "A up 10,10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        for (const Step &s : c.steps)
            Mouse(s.msg, s.x, s.y);
        EXPECT_EQ(log_, c.expected);
        EXPECT_EQ(form_->CaptureControl(), nullptr);
    }
}

// ---- Exceptions out of a window procedure ----

using ExceptionRouting = HostFormTest;

TEST_F(ExceptionRouting, ThrowFromAClickReachesOnExceptionAndTheWindowGoesOn) {
    auto *a = new TProbe(form_, "A", Rect(10, 10, 50, 50), log_);
    new TProbe(form_, "B", Rect(100, 10, 150, 50), log_);
    std::vector<std::string> messages;
    Application->OnException = [&](TObject *, const Exception &e) { messages.push_back(e.Message); };

    struct Case {
        const char *name;
        std::function<void()> thrower;
        const char *message;
    } cases[] = {
        {"our own exception", [] { throw Exception("Floating point overflow"); }, "Floating point overflow"},
        {"a standard exception", [] { throw std::runtime_error("out of range"); }, "out of range"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        log_.clear();
        a->OnClick = [&](TObject *) { c.thrower(); };
        Mouse(WM_LBUTTONDOWN, 20, 20);
        EXPECT_EQ(Mouse(WM_LBUTTONUP, 20, 20), 0); // the window procedure came back
        EXPECT_EQ(messages, (std::vector<std::string>{c.message}));
        // The release still reached the control whose click failed, so it is not left pressed.
        EXPECT_EQ(log_, (Log{"A down 10,10", "A click", "A up 10,10"}));

        // The mouse is free again: the next press goes to the control under it.
        EXPECT_EQ(form_->CaptureControl(), nullptr);
        EXPECT_NE(GetCapture(), form_->Handle());
        log_.clear();
        LeftClick(120, 20);
        EXPECT_EQ(log_, (Log{"B down 20,10", "B click", "B up 20,10"}));
    }
}

// An exception event that itself throws must not let anything out of the window procedure: the
// first error is shown in the standard box instead, and the window goes on.
TEST_F(ExceptionRouting, AnExceptionEventThatThrowsFallsBackToTheStandardBox) {
    auto *a = new TProbe(form_, "A", Rect(10, 10, 50, 50), log_);
    a->OnClick = [](TObject *) { throw Exception("Floating point division by zero"); };
    int reports = 0;
    Application->OnException = [&](TObject *, const Exception &) {
        ++reports;
        throw std::runtime_error("the report failed");
    };
    TBoxCatcher boxes;
    Mouse(WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(Mouse(WM_LBUTTONUP, 20, 20), 0);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Floating point division by zero"}));
    EXPECT_EQ(form_->CaptureControl(), nullptr);
}

// A windowless control whose drawing throws on its first paint.
class TFaultyPainter : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int Paints = 0;
    void Paint() override {
        ++Paints;
        Canvas()->Brush.Color = 0x0000FF;
        Canvas()->FillRect(ClientRect());
        if (Paints == 1)
            throw Exception("the first paint fails");
    }
};

// A paint that throws still ends the paint and gives the canvas its DC back: a canvas left with
// the paint's DC would draw on a DC that is gone at the next change of the control.
TEST_F(ExceptionRouting, APaintThatThrowsEndsThePaintAndReleasesTheCanvas) {
    std::vector<std::string> messages;
    Application->OnException = [&](TObject *, const Exception &e) { messages.push_back(e.Message); };
    auto *painter = new TFaultyPainter(form_);
    painter->SetBounds(10, 10, 40, 40);
    painter->SetParent(form_);
    InvalidateRect(form_->Handle(), nullptr, FALSE);
    UpdateWindow(form_->Handle());
    EXPECT_EQ(messages, (std::vector<std::string>{"the first paint fails"}));
    EXPECT_EQ(painter->Canvas()->Handle(), nullptr);
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(form_->Handle(), &pending, FALSE)); // the paint was ended

    // The next paint works as usual.
    InvalidateRect(form_->Handle(), nullptr, FALSE);
    UpdateWindow(form_->Handle());
    EXPECT_EQ(painter->Paints, 2);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(painter->Canvas()->Handle(), nullptr);
    TWindowDc screen(form_->Handle());
    EXPECT_EQ(GetPixel(screen.get(), 20, 20), RGB(255, 0, 0));
}

// ---- The context menu ----

// A form that counts the WM_CONTEXTMENU messages that the default processing makes.
class TContextMenuForm : public TForm {
public:
    using TForm::TForm;
    int ContextMenus = 0;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_CONTEXTMENU) {
            ++ContextMenus;
            return 0;
        }
        return TForm::WndProc(msg, wParam, lParam);
    }
};

// The ways a user asks for the context menu all reach it: the right button's release (over the
// form or over a windowless control), Shift+F10 and the Apps key; a left release does not.
TEST(ContextMenu, RightReleaseShiftF10AndTheAppsKeyAskForTheMenu) {
    auto *form = new TContextMenuForm(nullptr);
    form->SetPosition(60, 60);
    form->SetClientSize(200, 150);
    form->Show();
    Log log;
    new TProbe(form, "A", Rect(10, 10, 50, 50), log);
    Application->ProcessMessages();
    const HWND wnd = form->Handle();
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    auto shiftDown = [&](bool down) {
        std::copy(std::begin(saved), std::end(saved), state);
        state[VK_SHIFT] = down ? 0x80 : 0;
        SetKeyboardState(state);
    };

    struct Case {
        const char *name;
        std::function<void()> act;
        int menus;
    } cases[] = {
        {"right click on the form",
         [&] {
             SendMessageA(wnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(120, 90));
             SendMessageA(wnd, WM_RBUTTONUP, 0, MAKELPARAM(120, 90));
         },
         1},
        {"right click on a windowless control",
         [&] {
             SendMessageA(wnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
             SendMessageA(wnd, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
         },
         1},
        {"left click",
         [&] {
             SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 90));
             SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(120, 90));
         },
         0},
        // Only the press: the menu that opens takes the release (sent here, it would start the
        // keyboard's menu mode instead).
        {"Shift+F10",
         [&] {
             shiftDown(true);
             SendMessageA(wnd, WM_SYSKEYDOWN, VK_F10, 1);
             shiftDown(false);
         },
         1},
        {"the Apps key",
         [&] {
             SendMessageA(wnd, WM_KEYDOWN, VK_APPS, 1);
             SendMessageA(wnd, WM_KEYUP, VK_APPS, 0xC0000001);
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->ContextMenus = 0;
        c.act();
        Application->ProcessMessages();
        EXPECT_EQ(form->ContextMenus, c.menus);
    }
    SetKeyboardState(saved);
    delete form;
    Application->ProcessMessages();
}

// ---- Menus ----

std::string CheckedNames(const std::vector<TMenuItem *> &items) {
    std::string names;
    for (TMenuItem *item : items)
        if (item->Checked())
            names += item->Name;
    return names;
}

TEST(MenuRadioGroup, CheckingAnItemUnchecksOnlyTheRadioItemsOfItsGroupBesideIt) {
    TPopupMenu menu(nullptr);
    auto item = [&](TMenuItem *parent, const char *name, bool radio, int group) {
        auto *i = new TMenuItem(&menu);
        i->Name = name;
        i->Caption = name;
        i->RadioItem = radio;
        i->GroupIndex = group;
        parent->Add(i);
        return i;
    };
    TMenuItem *root = menu.Items();
    TMenuItem *a = item(root, "a", true, 1);
    TMenuItem *b = item(root, "b", true, 1);
    TMenuItem *line = item(root, "-", false, 0);
    TMenuItem *c = item(root, "c", true, 1); // same group across the separator
    TMenuItem *d = item(root, "d", true, 2);
    TMenuItem *e = item(root, "e", true, 2);
    TMenuItem *f = item(root, "f", false, 1); // a plain tick in group 1
    TMenuItem *sub = item(root, "s", false, 0);
    TMenuItem *g = item(sub, "g", true, 1); // group 1 of another menu
    const std::vector<TMenuItem *> all{a, b, line, c, d, e, f, g};

    struct Step {
        TMenuItem *item;
        bool checked;
        const char *expected;
    } steps[] =
        {
            {e, true, "e"},    {g, true, "eg"},   {f, true, "efg"},  {a, true, "aefg"},
            {c, true, "cefg"}, {b, true, "befg"}, {d, true, "bdfg"}, {b, false, "dfg"},
            {f, false, "dg"},  {b, true, "bdg"},  {f, true, "bdfg"}, // a plain tick leaves the radio items alone
        };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.item->Name << " -> " << s.checked);
        s.item->SetChecked(s.checked);
        EXPECT_EQ(CheckedNames(all), s.expected);
    }
}

TEST(PopupMenuShortCut, RunsTheItemBoundToTheKeyAndItsShiftState) {
    TPopupMenu menu(nullptr);
    std::string ran;
    auto item = [&](const char *name, TShortCut shortcut) {
        auto *i = new TMenuItem(&menu);
        i->Caption = name;
        i->ShortCut = shortcut;
        i->OnClick = [&ran, name](TObject *) { ran += name; };
        menu.Items()->Add(i);
        return i;
    };
    item("Copy", ShortCut(VK_INSERT, ssCtrl));
    item("Paste", ShortCut(VK_INSERT, ssShift));
    item("Off", ShortCut('D', ssCtrl))->Enabled = false;
    item("Gone", ShortCut('G', ssCtrl))->Visible = false;

    struct Case {
        WORD key;
        TShiftState shift;
        bool taken;
        const char *ran;
    } cases[] = {
        {VK_INSERT, ssCtrl, true, "Copy"},
        {VK_INSERT, ssShift, true, "Paste"},
        {VK_INSERT, 0, false, ""},
        {VK_INSERT, ssCtrl | ssShift, false, ""},
        {VK_INSERT, ssCtrl | ssLeft, true, "Copy"}, // mouse buttons are no modifiers
        {VK_DELETE, ssCtrl, false, ""},
        {'D', ssCtrl, false, ""},
        {'G', ssCtrl, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " shift " << c.shift);
        ran.clear();
        EXPECT_EQ(menu.IsShortCut(c.key, c.shift), c.taken);
        EXPECT_EQ(ran, c.ran);
    }
}

using FormShortCut = HostFormTest;

// The message loop offers a key to the form's context menu before the form's key events.
TEST_F(FormShortCut, MenuShortCutIsTakenBeforeTheKeyEvent) {
    TPopupMenu *menu = new TPopupMenu(form_);
    auto *copy = new TMenuItem(menu);
    copy->ShortCut = ShortCut(VK_INSERT, ssCtrl);
    int copies = 0;
    copy->OnClick = [&](TObject *) { ++copies; };
    menu->Items()->Add(copy);
    form_->PopupMenu = menu;
    std::vector<WORD> keys;
    form_->OnKeyDown = [&](TObject *, WORD &key, TShiftState) { keys.push_back(key); };

    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    struct Case {
        bool ctrl;
        int copies;
        std::vector<WORD> keys;
    } cases[] = {{true, 1, {}}, {false, 0, {VK_INSERT}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ctrl ? "Ctrl+Insert" : "Insert");
        copies = 0;
        keys.clear();
        std::copy(std::begin(saved), std::end(saved), state);
        state[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        SetKeyboardState(state);
        PostMessageA(form_->Handle(), WM_KEYDOWN, VK_INSERT, 1);
        Application->ProcessMessages();
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(keys, c.keys);
    }
    SetKeyboardState(saved);
}

// ---- Bitmaps and the canvas ----

COLORREF Pattern(int x, int y) {
    return RGB(20 + 10 * x, 30 + 10 * y, 77);
}

void FillPattern(TBitmap &bitmap, int width, int height) {
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(bitmap.Canvas()->Handle(), x, y, Pattern(x, y));
}

TEST(Bitmap, SetSizeKeepsTheTopLeftPictureAndBlackensTheRest) {
    struct Case {
        int width, height;
    } cases[] = {{6, 12}, {14, 5}, {16, 12}, {3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TBitmap bitmap;
        FillPattern(bitmap, 10, 8);
        bitmap.SetSize(c.width, c.height);
        ASSERT_EQ(bitmap.Width(), c.width);
        ASSERT_EQ(bitmap.Height(), c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += bitmap.Canvas()->Pixel(x, y) != (x < 10 && y < 8 ? Pattern(x, y) : RGB(0, 0, 0));
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Bitmap, AssignCopiesSizeAndPixelsAndKeepsThemApart) {
    TBitmap source, copy;
    FillPattern(source, 10, 8);
    copy.SetSize(3, 3);
    copy.Assign(&source);
    ASSERT_EQ(copy.Width(), 10);
    ASSERT_EQ(copy.Height(), 8);
    EXPECT_NE(copy.Handle(), source.Handle());
    int wrong = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            wrong += copy.Canvas()->Pixel(x, y) != Pattern(x, y);
    EXPECT_EQ(wrong, 0);

    SetPixel(source.Canvas()->Handle(), 4, 4, RGB(1, 2, 3));
    EXPECT_EQ(copy.Canvas()->Pixel(4, 4), Pattern(4, 4));

    copy.Assign(nullptr); // ignored
    EXPECT_EQ(copy.Width(), 10);
    TBitmap empty;
    copy.Assign(&empty);
    EXPECT_TRUE(copy.Empty());
}

// Kept for the screen, a picture draws as before, pixel for pixel, and no longer offers its pixels to
// be written (they are no longer in the 24-bit layout).
TEST(Bitmap, KeptForTheScreenItDrawsTheSamePixels) {
    TBitmap picture, drawn;
    FillPattern(picture, 10, 8);
    ASSERT_NE(picture.ScanLine(0), nullptr);
    picture.KeepForScreen();
    ASSERT_EQ(picture.Width(), 10);
    ASSERT_EQ(picture.Height(), 8);
    EXPECT_EQ(picture.ScanLine(0), nullptr);
    drawn.SetSize(12, 10);
    drawn.Canvas()->Draw(1, 2, picture);
    int wrong = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            wrong += drawn.Canvas()->Pixel(x + 1, y + 2) != Pattern(x, y) || picture.Canvas()->Pixel(x, y) != Pattern(x, y);
    EXPECT_EQ(wrong, 0);
    const HBITMAP kept = picture.Handle();
    picture.KeepForScreen(); // kept already: no second copy
    EXPECT_EQ(picture.Handle(), kept);
    TBitmap empty;
    empty.KeepForScreen(); // nothing to keep
    EXPECT_TRUE(empty.Empty());
}

// An image drawn a part at a time is asked only for the part a paint needs, in its own coordinates,
// and what it draws there lands at its place in the window.
using ImageTest = HostFormTest;
TEST_F(ImageTest, DrawnAPartAtATimeItIsAskedOnlyForTheDamagedPart) {
    auto *image = new TImage(form_);
    image->SetBounds(30, 20, 100, 80);
    image->SetParent(form_);
    std::vector<RECT> parts;
    image->OnDrawPart = [&](TObject *sender, HDC dc, const RECT &part) {
        EXPECT_EQ(sender, image);
        parts.push_back(part);
        TGdiHandle<HBRUSH> brush(CreateSolidBrush(RGB(0, 128, 255)));
        FillRect(dc, &part, brush.get());
    };
    const auto paint = [&](const RECT *damage) {
        parts.clear();
        InvalidateRect(form_->Handle(), damage, FALSE);
        UpdateWindow(form_->Handle());
    };
    const RECT whole{0, 0, 100, 80}, damage{50, 40, 60, 45}, damageInImage{20, 20, 30, 25},
        beside{150, 110, 190, 140};
    paint(nullptr);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(EqualRect(&parts[0], &whole));
    paint(&damage);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(EqualRect(&parts[0], &damageInImage));
    paint(&beside); // outside the image
    EXPECT_TRUE(parts.empty());
    TWindowDc screen(form_->Handle());
    EXPECT_EQ(GetPixel(screen.get(), 55, 42), RGB(0, 128, 255));
    EXPECT_EQ(GetPixel(screen.get(), 129, 99), RGB(0, 128, 255));
    EXPECT_NE(GetPixel(screen.get(), 130, 100), RGB(0, 128, 255));
}

TEST(Canvas, DrawsWithTheCurrentPenAndBrushWhereTheCoordinatesSay) {
    const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 128, 0),
                   black = RGB(0, 0, 0), yellow = RGB(255, 255, 0);
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    TCanvas *c = bitmap.Canvas();
    c->Brush.Color = clWhite;
    c->FillRect(Rect(0, 0, 40, 30));

    c->Pen.Color = 0x0000FF;
    c->Brush.Color = 0xFF0000;
    c->Rectangle(2, 3, 10, 9); // right and bottom excluded
    c->Brush.Style = TBrushStyle::bsClear;
    c->Rectangle(20, 3, 26, 9); // outline only

    c->Pen.Color = 0x008000;
    c->MoveTo(12, 2);
    c->LineTo(12, 10);      // the end point is not drawn
    c->Pen.Color = clBlack; // a new pen for the next segment
    c->LineTo(18, 10);

    TBitmap stamp;
    stamp.SetSize(2, 2);
    stamp.Canvas()->Brush.Color = 0x00FFFF;
    stamp.Canvas()->FillRect(Rect(0, 0, 2, 2));
    c->Draw(30, 20, stamp);

    struct Probe {
        int x, y;
        COLORREF expected;
    } probes[] = {
        {2, 3, red},    {9, 3, red},      {2, 8, red},      {9, 8, red},     {5, 5, blue},
        {10, 9, white}, {1, 3, white},    {20, 3, red},     {25, 8, red},    {23, 5, white},
        {12, 2, green}, {12, 9, green},   {12, 10, black},  {17, 10, black}, {18, 10, white},
        {13, 9, white}, {30, 20, yellow}, {31, 21, yellow}, {32, 21, white}, {29, 20, white},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(c->Pixel(p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
}

TEST(Canvas, TextIsBackedByTheBrushOrTransparentWithAClearBrush) {
    TBitmap bitmap;
    bitmap.SetSize(80, 30);
    TCanvas *c = bitmap.Canvas();
    c->Brush.Color = 0x00FF00;
    c->FillRect(Rect(0, 0, 80, 30));
    c->Font.Color = clBlack;
    c->Font.Height = 16;

    struct Case {
        TBrushStyle style;
        COLORREF cellBackground;
    } cases[] = {{TBrushStyle::bsSolid, RGB(255, 0, 255)}, {TBrushStyle::bsClear, RGB(0, 255, 0)}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.style == TBrushStyle::bsSolid ? "solid" : "clear");
        c->Brush.Style = TBrushStyle::bsSolid;
        c->Brush.Color = 0x00FF00;
        c->FillRect(Rect(0, 0, 80, 30));
        c->Brush.Color = 0xFF00FF;
        c->Brush.Style = k.style;
        c->TextAt(4, 6, "W_");
        const SIZE cell = c->TextExtent("W_");
        ASSERT_GT(cell.cx, 4);
        EXPECT_EQ(c->Pixel(4, 6), k.cellBackground); // the cell's top-left corner holds no ink
        EXPECT_EQ(c->Pixel(3, 6), RGB(0, 255, 0));   // nothing left of the cell
        EXPECT_EQ(c->Pixel(4, 5), RGB(0, 255, 0));   // nor above it
        int ink = 0;
        for (int y = 6; y < 6 + cell.cy; ++y)
            for (int x = 4; x < 4 + cell.cx; ++x)
                ink += c->Pixel(x, y) == RGB(0, 0, 0);
        EXPECT_GT(ink, 10);
    }
}

// ---- The help viewer ----

BOOL CALLBACK FindListBox(HWND child, LPARAM found) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "ListBox") != 0)
        return TRUE;
    *reinterpret_cast<HWND *>(found) = child;
    return FALSE;
}

// Every topic title shows whole in the viewer's list, the long ones too.
TEST(HelpViewer, TheTopicListShowsEveryTitleWhole) {
    char folder[MAX_PATH], file[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    GetTempFileNameA(folder, "hlp", 0, file);
    const std::vector<std::string> titles = {
        "Contents",
        "The keypad: every key and its second function",
        "Memory slots, quick keys and what happens to them when the program ends",
    };
    if (FILE *f = std::fopen(file, "wb")) {
        std::fprintf(f, "=== Contents | %s\nThe start.\n\n=== Keys | %s\nKeys.\n\n=== Memory | %s\nSlots.\n",
                     titles[0].c_str(), titles[1].c_str(), titles[2].c_str());
        std::fclose(f);
    }
    ASSERT_TRUE(ShowHelpTopic(file, "Contents"));
    Application->ProcessMessages();
    HWND viewer = FindWindowA("THelpViewer", nullptr);
    ASSERT_NE(viewer, nullptr);
    HWND list = nullptr;
    EnumChildWindows(viewer, FindListBox, reinterpret_cast<LPARAM>(&list));
    ASSERT_NE(list, nullptr);

    RECT client, item;
    GetClientRect(list, &client);
    TWindowDc dc(list);
    TSelection font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
    for (std::size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(text, titles[i]);
        SIZE size{};
        GetTextExtentPoint32A(dc.get(), text, static_cast<int>(titles[i].size()), &size);
        SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_LE(item.left + 2 + size.cx, client.right); // the item's text starts 2 pixels in
    }
    // The text beside the list keeps its room.
    RECT window;
    GetClientRect(viewer, &window);
    EXPECT_GE(window.right - (client.right + 8), 380);
    SendMessageA(viewer, WM_CLOSE, 0, 0); // hides the viewer
    Application->ProcessMessages();
    DeleteFileA(file);
}

} // namespace
