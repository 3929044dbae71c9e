// The memory slot control (its quick key, its picture, its letters and shadow, its focus frames)
// and the memory slots dialog (its layout and keys) under Wine.
#include "../../components/Artwork.h"
#include "../../memory/Memory.h"
#include "../DialogDriver.h"
#include "../PlayedDpi.h"

#include "../AccessibleView.h"
#include "../HighContrast.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace dialog_driver;

constexpr COLORREF kNormal = RGB(96, 96, 96), kFocused = RGB(0, 160, 160);

// A two-frame picture of plain colours, of any size: the left half normal, the right half focused.
void PaintFrames(TBitmap &picture, int width, int height) {
    picture.SetSize(width, height);
    TCanvas *c = picture.Canvas();
    c->Brush.Color = kNormal;
    c->FillRect(Rect(0, 0, width / 2, height));
    c->Brush.Color = kFocused;
    c->FillRect(Rect(width / 2, 0, width, height));
}

// The slot's pixels as the screen shows them.
std::vector<COLORREF> Pixels(TMemorySlot *slot) {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(slot->Handle());
    for (int y = 0; y < slot->Height(); ++y)
        for (int x = 0; x < slot->Width(); ++x)
            pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    ReleaseDC(slot->Handle(), dc);
    return pixels;
}

// A shown form with slots on it, each 185 x 25 under the one before.
class SlotTest : public testing::Test {
protected:
    void SetUp() override {
        form_ = new TForm(nullptr);
        form_->SetPosition(40, 40);
        form_->SetClientSize(200, 120);
        PaintFrames(picture_, 20, 5); // not the slots' size: stretched on first drawing
    }
    void TearDown() override {
        delete form_;
        Application->ProcessMessages();
    }
    TMemorySlot *AddSlot(short id, int top) {
        auto *slot = new TMemorySlot(form_);
        slot->SetBounds(0, top, 185, 25);
        slot->TabStop = true;
        slot->SetGlyph(&picture_);
        slot->SetParent(form_);
        slot->SetSlotID(id);
        return slot;
    }
    void ShowForm() {
        form_->Show();
        Application->ProcessMessages();
    }
    COLORREF PixelAt(TMemorySlot *slot, int x, int y) {
        HDC dc = GetDC(slot->Handle());
        const COLORREF color = GetPixel(dc, x, y) & 0xFFFFFF;
        ReleaseDC(slot->Handle(), dc);
        return color;
    }
    TForm *form_ = nullptr;
    TBitmap picture_;
};

// What a slot of w by h at dpi must show over its frame (the frame's pixels, row by row): the texts in
// white Tahoma 12 pt at their places, every letter's pixels ANDed in black two pixels down and right as
// a shadow, then ORed in white; places, sizes and the shadow's offset as at 96 DPI, scaled.
std::vector<COLORREF> ExpectedSlot(const std::vector<COLORREF> &frame, int w, int h, UINT dpi, const std::string &text,
                                   const std::string &key) {
    TBitmap letters;
    letters.SetSize(w, h);
    TCanvas *c = letters.Canvas();
    c->Brush.Color = clBlack;
    c->FillRect(Rect(0, 0, w, h));
    c->Font.Name = "Tahoma";
    c->Font.SetSize(12);
    c->Font.Height = ScaleForDpi(c->Font.Height, dpi);
    c->Font.Color = clWhite;
    c->TextAt(ScaleForDpi(8, dpi), ScaleForDpi(2, dpi), text);
    if (!key.empty())
        c->TextAt(w - ScaleForDpi(23, dpi), ScaleForDpi(2, dpi), key);
    const int offset = ScaleForDpi(2, dpi);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF shadow = x >= offset && y >= offset ? c->Pixel(x - offset, y - offset) & 0xFFFFFF : 0;
            pixels.push_back(((frame[static_cast<std::size_t>(y * w + x)] & ~shadow) | c->Pixel(x, y)) & 0xFFFFFF);
        }
    return pixels;
}

// The same over a plain frame colour, at 96 DPI.
std::vector<COLORREF> ExpectedSlot(COLORREF frame, const std::string &text, const std::string &key) {
    return ExpectedSlot(std::vector<COLORREF>(185 * 25, frame), 185, 25, 96, text, key);
}

TEST_F(SlotTest, LettersSetTheQuickKeySpaceClearsItOtherKeysLeaveIt) {
    struct Case {
        const char *name;
        WORD key;
        TShiftState shift;
        char expected;
    } cases[] = {
        {"Q", 'Q', 0, 'Q'},         {"Shift+Q", 'Q', ssShift, 'Q'}, {"Space", VK_SPACE, 0, 0},
        {"a digit", '5', 0, 'B'},   {"Enter", VK_RETURN, 0, 'B'},   {"Escape", VK_ESCAPE, 0, 'B'},
        {"numeric pad 1", VK_NUMPAD1, 0, 'B'},
    };
    TMemorySlot *slot = AddSlot(1, 0);
    ShowForm();
    slot->SetFocus();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        slot->QuickKey = 'B';
        std::vector<WORD> seen;
        slot->OnKeyDown = [&](TObject *, WORD &key, TShiftState) { seen.push_back(key); };
        Press(c.key, c.shift);
        EXPECT_EQ(slot->QuickKey, c.expected);
        EXPECT_EQ(seen, std::vector<WORD>{c.key}); // the owner sees every key first
    }
}

TEST_F(SlotTest, DrawsNumberTextAndQuickKeyInWhiteWithABlackShadowOverTheFrame) {
    struct Case {
        const char *name;
        short id;
        const char *text;
        char key;
        const char *drawn, *keyDrawn;
    } cases[] = {
        {"slot 0, no quick key", 0, "1.5", 0, "0: 1.5", ""},
        {"slot 7 with a quick key", 7, "-12,345.0000", 'Z', "7: -12,345.0000", "Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemorySlot *slot = AddSlot(c.id, 0);
        slot->ValueText = c.text;
        slot->QuickKey = c.key;
        ShowForm();
        slot->SetFocus();
        ASSERT_TRUE(slot->Focused());
        slot->Redraw();
        EXPECT_EQ(Pixels(slot), ExpectedSlot(kFocused, c.drawn, c.keyDrawn));
        delete slot;
    }
}

// A screen reader reads each slot as a push button named by its number, value and quick key; a new
// quick key is announced by the new name. In high contrast the slot is flat in the window colours.
TEST_F(SlotTest, NamedForAScreenReaderAndFlatInHighContrast) {
    TMemorySlot *slot = AddSlot(4, 0);
    slot->ValueText = "42";
    slot->QuickKey = 'Q';
    ShowForm();
    TAccessibleView view = ReadAccessible(slot->Handle());
    ASSERT_TRUE(view.Found);
    EXPECT_EQ(view.Role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(view.Name, "Slot 4: 42, quick key Q");
    slot->QuickKey = 0;
    slot->ValueText = "";
    slot->Redraw();
    EXPECT_EQ(ReadAccessible(slot->Handle()).Name, "Slot 4: empty");

    slot->ValueText = "42";
    // The slot has the focus (the form gave it): the highlight colours, the focused frame.
    const bool focused = slot->Focused();
    const COLORREF back = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW),
                   text = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT),
                   frame = focused ? kFocused : kNormal;
    THighContrast highContrast;
    ASSERT_TRUE(highContrast.Ready());
    highContrast.Set(true, form_->Handle());
    slot->Redraw();
    const std::vector<COLORREF> flat = Pixels(slot);
    EXPECT_EQ(std::count(flat.begin(), flat.end(), frame), 0) << "no picture";
    EXPECT_GT(std::count(flat.begin(), flat.end(), back), slot->Width() * slot->Height() / 2);
    EXPECT_GT(std::count(flat.begin(), flat.end(), text), 2 * slot->Width()) << "frame and text";
    highContrast.Set(false, form_->Handle());
    slot->Redraw();
    const std::vector<COLORREF> pictured = Pixels(slot);
    EXPECT_GT(std::count(pictured.begin(), pictured.end(), frame), 0) << "the picture again";
}

TEST_F(SlotTest, APictureOfAnotherSizeIsStretchedOnceToTwoFrames) {
    TMemorySlot *slot = AddSlot(1, 0);
    EXPECT_EQ(slot->Glyph()->Width(), 20); // copied as given
    ShowForm();
    ASSERT_EQ(slot->Glyph()->Width(), 370);
    ASSERT_EQ(slot->Glyph()->Height(), 25);
    EXPECT_EQ(slot->Glyph()->Canvas()->Pixel(184, 24) & 0xFFFFFF, kNormal);
    EXPECT_EQ(slot->Glyph()->Canvas()->Pixel(185, 0) & 0xFFFFFF, kFocused);
    // Drawn again: the stored picture is the stretched one and stays so.
    const HBITMAP stretched = slot->Glyph()->Handle();
    slot->Redraw();
    EXPECT_EQ(slot->Glyph()->Handle(), stretched);
    EXPECT_EQ(slot->Glyph()->Width(), 370);
    // A null picture changes nothing.
    slot->SetGlyph(nullptr);
    EXPECT_EQ(slot->Glyph()->Handle(), stretched);
}

TEST_F(SlotTest, AClickFocusesTheSlotWithTheRightFrameAndTheOtherGoesBackToTheLeftOne) {
    TMemorySlot *first = AddSlot(1, 0);
    TMemorySlot *second = AddSlot(2, 30);
    int clicks = 0;
    second->OnClick = [&](TObject *) { ++clicks; };
    ShowForm();
    first->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(PixelAt(first, 150, 20), kFocused);
    EXPECT_EQ(PixelAt(second, 150, 20), kNormal);

    SendMessageA(second->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    SendMessageA(second->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    Application->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(PixelAt(second, 150, 20), kFocused);
    EXPECT_EQ(PixelAt(first, 150, 20), kNormal);
}

TEST_F(SlotTest, ANewValueTextShowsOnlyAtTheNextDrawing) {
    TMemorySlot *slot = AddSlot(3, 0);
    slot->ValueText = "1";
    ShowForm();
    slot->Redraw();
    const std::vector<COLORREF> before = Pixels(slot);
    slot->ValueText = "888888";
    slot->QuickKey = 'W';
    EXPECT_EQ(Pixels(slot), before);
    slot->Redraw();
    EXPECT_EQ(Pixels(slot), ExpectedSlot(slot->Focused() ? kFocused : kNormal, "3: 888888", "W"));
}

// ---- The dialog ----

TEST(MemoryDialog, NineSlotsUnderOneAnotherWithTheFirstFocused) {
    TfMemory dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Memory Slots");
    EXPECT_EQ(dialog.SelectedSlot, 0);
    std::string focus;
    RECT client{};
    LONG style = 0;
    RunModal(&dialog, [&] {
        focus = FindControl(GetFocus()) ? FindControl(GetFocus())->Name : "(none)";
        GetClientRect(dialog.Handle(), &client);
        style = GetWindowLongA(dialog.Handle(), GWL_STYLE);
        dialog.Close();
    });
    EXPECT_EQ(focus, "MemorySlot1");
    EXPECT_EQ(client.right, 185);
    EXPECT_EQ(client.bottom, 234);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        TMemorySlot *slot = dialog.MemorySlot[n - 1];
        EXPECT_EQ(slot->Name, "MemorySlot" + std::to_string(n));
        EXPECT_EQ(slot->SlotID(), n);
        EXPECT_EQ(slot->Left(), 0);
        EXPECT_EQ(slot->Top(), 26 * (n - 1));
        EXPECT_EQ(slot->Width(), 185);
        EXPECT_EQ(slot->Height(), 25);
        EXPECT_EQ(slot->Glyph()->Width(), 370);
        EXPECT_EQ(slot->Glyph()->Height(), 25);
    }
}

TEST(MemoryDialog, DigitsFocusEnterOrADoubleClickChoosesEscapeOrCtrlCloses) {
    struct Case {
        const char *name;
        std::vector<WORD> keys;
        int doubleClicked; // a slot double-clicked after the keys, 0 for none
        int selected;
        bool closed;
    } cases[] = {
        {"Escape", {VK_ESCAPE}, 0, 0, true},
        {"Ctrl", {VK_CONTROL}, 0, 0, true},
        {"4, Enter", {'4', VK_RETURN}, 0, 4, true},
        {"numeric pad 9, Enter", {VK_NUMPAD9, VK_RETURN}, 0, 9, true},
        {"Enter at opening", {VK_RETURN}, 0, 1, true},
        {"0 focuses nothing", {'6', '0', VK_NUMPAD0, VK_RETURN}, 0, 6, true},
        {"a double-click", {}, 5, 5, true},
        {"letters only", {'3', 'K', 'M'}, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfMemory dialog(nullptr);
        int result = RunModal(&dialog, [&] {
            for (WORD key : c.keys)
                Press(key);
            if (c.doubleClicked)
                SendMessageA(dialog.MemorySlot[c.doubleClicked - 1]->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                             MAKELPARAM(20, 10));
        });
        EXPECT_EQ(dialog.SelectedSlot, c.selected);
        EXPECT_EQ(result != -1, c.closed);
    }
}

TEST(MemoryDialog, LettersAndSpaceReachTheFocusedSlot) {
    TfMemory dialog(nullptr);
    dialog.MemorySlot[7]->QuickKey = 'X';
    RunModal(&dialog, [&] {
        for (WORD key : std::vector<WORD>{'3', 'K', '8', VK_SPACE, '2', 'P', 'R', VK_ESCAPE})
            Press(key);
    });
    std::string keys;
    for (TMemorySlot *slot : dialog.MemorySlot)
        keys += slot->QuickKey ? slot->QuickKey : '.';
    EXPECT_EQ(keys, ".RK......");
    EXPECT_EQ(dialog.SelectedSlot, 0);
}

// ---- The dialog at other display scales ----
// The test prefix runs at 96 DPI: the window's scale is played in front of the system's DPI functions,
// with the frame the prefix draws, so that the client area is what the dialog asks for.

class MemoryScaleTest : public PlayedDpiTest {};

// The slots' places inside the dialog, as text to compare and to show where they differ.
std::string SlotPlaces(TfMemory &dialog) {
    std::string out;
    for (TMemorySlot *slot : dialog.MemorySlot) {
        const TRect r = slot->BoundsRect();
        out += std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
               std::to_string(r.Bottom) + " ";
    }
    return out;
}

// At every scale the dialog is its design scaled; the slots show the picture made for the scale (the
// packed one at 100 %) and their letters at the scale, the quick key inside the picture's letter box.
TEST_F(MemoryScaleTest, TheDialogIsItsDesignScaledWithThePictureAndLettersMadeForTheScale) {
    for (UINT dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        playedDpi = dpi;
        TfMemory dialog(nullptr);
        dialog.MemorySlot[0]->ValueText = "-12,345.0000";
        dialog.MemorySlot[0]->QuickKey = 'W';
        RECT client{};
        std::vector<COLORREF> shown;
        RunModal(&dialog, [&] {
            GetClientRect(dialog.Handle(), &client);
            ASSERT_TRUE(dialog.MemorySlot[0]->Focused());
            dialog.MemorySlot[0]->Redraw();
            shown = Pixels(dialog.MemorySlot[0]);
            dialog.Close();
        });
        EXPECT_EQ(client.right, ScaleForDpi(185, dpi));
        EXPECT_EQ(client.bottom, ScaleForDpi(234, dpi));
        std::string designed;
        for (int i = 0; i < TfMemory::SlotCount; ++i) {
            const RECT r = ScaleRectForDpi(0, 26 * i, 185, 25, dpi);
            designed += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                        std::to_string(r.bottom) + " ";
            EXPECT_LE(r.bottom, client.bottom);
        }
        EXPECT_EQ(SlotPlaces(dialog), designed);

        TBitmap picture;
        if (dpi == 96)
            ASSERT_TRUE(picture.LoadFromResourceName(GetModuleHandleA(nullptr), "MEMORY_SLOT"));
        else
            DrawMemorySlot(picture, static_cast<int>(dpi));
        const int w = ScaleForDpi(185, dpi), h = ScaleForDpi(25, dpi);
        ASSERT_EQ(picture.Width(), 2 * w);
        ASSERT_EQ(picture.Height(), h);
        std::vector<COLORREF> focusedFrame;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                focusedFrame.push_back(picture.Canvas()->Pixel(w + x, y) & 0xFFFFFF);
        EXPECT_TRUE(shown == ExpectedSlot(focusedFrame, w, h, dpi, "1: -12,345.0000", "W"));

        // The letter's own pixels (drawn alone, white on black) lie inside the letter box.
        const std::vector<COLORREF> letter = ExpectedSlot(std::vector<COLORREF>(w * h, 0), w, h, dpi, "", "W");
        const RECT box = MemorySlotBox(static_cast<int>(dpi));
        int inked = 0, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = ScaleForDpi(100, dpi); x < w; ++x)
                if (letter[static_cast<std::size_t>(y * w + x)] == 0xFFFFFF) {
                    ++inked;
                    const POINT p{x, y};
                    outside += !PtInRect(&box, p);
                }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(outside, 0);
    }
}

// Moved to a monitor at 150 % and back: laid out at 150 %, then exactly as before, pixel for pixel.
TEST_F(MemoryScaleTest, AMoveToAnotherScaleAndBackRestoresEverySlot) {
    TfMemory dialog(nullptr);
    for (int i = 0; i < TfMemory::SlotCount; ++i)
        dialog.MemorySlot[i]->ValueText = std::to_string(i * 1111);
    dialog.MemorySlot[4]->QuickKey = 'Q';
    dialog.Show();
    Application->ProcessMessages();
    const std::string at96 = SlotPlaces(dialog);
    std::vector<std::vector<COLORREF>> pixels96;
    for (TMemorySlot *slot : dialog.MemorySlot)
        pixels96.push_back(Pixels(slot));
    RECT place;
    GetWindowRect(dialog.Handle(), &place);

    playedDpi = 144;
    SendMessageA(dialog.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&place));
    RECT client;
    GetClientRect(dialog.Handle(), &client);
    EXPECT_EQ(client.right, ScaleForDpi(185, 144));
    EXPECT_EQ(client.bottom, ScaleForDpi(234, 144));
    EXPECT_EQ(dialog.MemorySlot[8]->BoundsRect().Top, ScaleForDpi(26 * 8, 144));
    EXPECT_EQ(dialog.MemorySlot[8]->Glyph()->Height(), ScaleForDpi(25, 144));

    playedDpi = 96;
    SendMessageA(dialog.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&place));
    Application->ProcessMessages();
    EXPECT_EQ(SlotPlaces(dialog), at96);
    RECT now;
    GetWindowRect(dialog.Handle(), &now);
    EXPECT_TRUE(EqualRect(&now, &place));
    for (int i = 0; i < TfMemory::SlotCount; ++i) {
        dialog.MemorySlot[i]->Redraw();
        EXPECT_TRUE(Pixels(dialog.MemorySlot[i]) == pixels96[static_cast<std::size_t>(i)]) << "slot " << i + 1;
    }
}

} // namespace
