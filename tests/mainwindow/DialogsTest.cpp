// The main window's options and memory flows under Wine: the dialogs filled from the window,
// driven through their controls inside their modal loops, and what OK, Cancel, Escape and a bad
// number leave applied.
#include "../../components/QorMisc.h"
#include "../../mainwindow/CVMain.h"
#include "../../mainwindow/Options.h"
#include "../../mainwindow/Uninstall.h"
#include "../../memory/Memory.h"
#include "../BoxCatcher.h"
#include "TrayIcon.h"
#include "../DialogDriver.h"
#include "../PlayedDpi.h"

#include <gtest/gtest.h>

#include <dlgs.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace dialog_driver;

// A user's click on a check box or a radio group's item: the control changes and tells its owner.
void ClickItem(HWND button) {
    // The click is sent, not posted, so what the owner does in its click handler has run when this
    // returns. The queue is emptied afterwards so that follow-up messages are handled before the
    // caller looks at the result.
    SendMessageA(button, BM_CLICK, 0, 0);
    Application->ProcessMessages();
}
void ClickItem(TWinControl *control) { ClickItem(control->Handle()); }
// The item is found by its caption among the group's child windows, so the text must be spelled as
// the dialog spells it, "Hexidecimal" included.
void ClickItem(TRadioGroup *group, const char *caption) {
    ClickItem(FindWindowExA(group->Handle(), nullptr, "Button", caption));
}

// Gives each test a fresh main window on default settings. The tests change the engine's fields
// directly, open a dialog through one of the flows below, and then compare the fields with what
// the dialog should have left.
class DialogsTest : public testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey); // a first start
        Form = new TfCVMain(Application);
        // An empty function in place of the sound keeps the tests silent.
        Form->PlayProgramSound = [] {};
        Application->ProcessMessages();
        // Borrowed from the form: it is valid until TearDown deletes the form and must not be
        // deleted here.
        Engine = Form->StackWindow;
    }
    // The settings key goes last, after the window is destroyed and its messages are handled, so
    // that anything written on the way out does not reach the next test.
    void TearDown() override {
        delete Form;
        Application->ProcessMessages();
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
    }

    // Runs a flow of the main window as a click would, its error going to the application's handler;
    // step acts on the dialog inside its modal loop.
    template <class Dialog> void Run(std::function<void()> flow, std::function<void(Dialog &)> step) {
        // The step has to be registered before the flow starts, because the flow does not return
        // until its dialog has closed. It is copied into the lambda, and it runs only if the
        // active form is of the expected type.
        DuringNextModal([step] {
            auto *dialog = dynamic_cast<Dialog *>(ActiveForm());
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
        // An exception from the flow would otherwise end the test. Handing it to the application's
        // handler turns it into the message box a user would see, which the bad number tests catch
        // with TBoxCatcher.
        try {
            flow();
        } catch (...) {
            Application->HandleException(Form, std::current_exception());
        }
        Application->ProcessMessages();
    }
    // The step must end by closing the dialog (OK, Cancel, Escape or Close), since the modal loop
    // runs on until then. Values the test wants from the controls must be copied out inside the
    // step, while the dialog still exists.
    void Options(std::function<void(TfOptions &)> step) {
        Run<TfOptions>([this] { Form->OptionsClick(nullptr); }, step);
    }
    void Store(std::function<void(TfMemory &)> step) {
        Run<TfMemory>([this] { Form->StoreMemory(); }, step);
    }
    void Recall(std::function<void(TfMemory &)> step) {
        Run<TfMemory>([this] { Form->RecallMemory(); }, step);
    }

    // Goes straight to the main window, whatever has the focus. In the key-up's 0xC0000001 the low
    // bit is a repeat count of 1 and the two top bits say that the key was down and is being
    // released.
    void Key(WORD vk) {
        SendMessageA(Form->Handle(), WM_KEYDOWN, vk, 1);
        SendMessageA(Form->Handle(), WM_KEYUP, vk, 0xC0000001);
        Application->ProcessMessages();
    }
    // Characters are passed as virtual key codes, which agree with ASCII for digits and capital
    // letters only. A '.' would arrive as VK_DELETE (0x2E), and a lower-case 'a' as VK_NUMPAD1
    // (0x61).
    void Type(const std::string &keys) {
        for (char k : keys)
            Key(static_cast<WORD>(k));
    }
    // The top of the stack; during an entry this is the number typed so far, as the entry tests
    // below rely on.
    long double X() { return Engine->Stack->Peek(0); }
    long double Y() { return Engine->Stack->Peek(1); }

    TfCVMain *Form = nullptr;
    TStackWindow *Engine = nullptr;
};

// ---- Options ----

// The options as designed at 96 DPI: each control's rectangle inside its parent.
struct TDesignPlace {
    // The parent is given by component name; controls placed directly on the dialog name the form
    // itself, fOptions.
    const char *name, *parent;
    int left, top, width, height;
};
// Shared by the 96 DPI test, which compares the numbers as they stand, and by the scale test,
// which multiplies them first. A control moved in the dialog needs its row changed here for both.
const TDesignPlace kOptionsDesign[] = {
    {"Image", "fOptions", 0, 0, 393, 297},        {"OK", "fOptions", 288, 8, 97, 25},
    {"Cancel", "fOptions", 288, 40, 97, 25},      {"Panel1", "fOptions", 8, 8, 217, 85},
    {"Obase", "Panel1", 8, 4, 97, 73},            {"Oangles", "Panel1", 112, 4, 97, 73},
    {"Colors", "fOptions", 8, 100, 185, 89},      {"Font", "Colors", 8, 8, 81, 25},
    {"Color", "Colors", 96, 8, 81, 25},           {"StackWindow", "Colors", 8, 40, 169, 41},
    {"pBackground", "fOptions", 8, 196, 97, 33},  {"Background", "pBackground", 8, 8, 81, 17},
    {"Panel2", "fOptions", 120, 196, 113, 93},    {"Onotation", "Panel2", 8, 4, 97, 81},
    {"Launch", "fOptions", 240, 72, 145, 81},     {"OStartUp", "Launch", 8, 8, 113, 17},
    {"OHidden", "Launch", 8, 32, 113, 17},        {"OTrayIcon", "Launch", 8, 56, 113, 17},
    {"DOPanel", "fOptions", 240, 160, 145, 129},  {"Ofixed", "DOPanel", 8, 8, 65, 17},
    {"Odecs", "DOPanel", 80, 8, 57, 21},          {"Ocommas", "DOPanel", 8, 32, 81, 17},
    {"Otrail", "DOPanel", 8, 56, 97, 17},         {"Oallexp", "DOPanel", 8, 80, 129, 17},
    {"Label1", "DOPanel", 9, 104, 64, 13},        {"ObsZ", "DOPanel", 80, 104, 57, 21},
};

// Looks each control up by name, so a renamed or reparented control fails as well as a moved one.
// The dialog is built without an owner and is not shown.
TEST(OptionsDialog, EveryControlAtItsPlaceInTheTabOrderGiven) {
    TfOptions o(nullptr);
    EXPECT_EQ(o.Caption(), "Options");
    EXPECT_EQ(o.ClientWidth(), 393);
    EXPECT_EQ(o.ClientHeight(), 297);
    for (const TDesignPlace &p : kOptionsDesign) {
        SCOPED_TRACE(p.name);
        auto *control = dynamic_cast<TControl *>(o.FindComponent(p.name));
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->Parent(), nullptr);
        EXPECT_EQ(control->Parent()->Name, p.parent);
        // Compared as whole vectors, so that a failure prints all four numbers of both sides at
        // once.
        EXPECT_EQ(std::vector<int>({control->Left(), control->Top(), control->Width(), control->Height()}),
                  std::vector<int>({p.left, p.top, p.width, p.height}));
    }
    // The list takes in nested controls too, each container before its contents. The radio groups'
    // items have no name and are left out of the text compared.
    std::vector<TWinControl *> order;
    o.GetTabOrderList(order);
    std::string names;
    for (TWinControl *c : order)
        if (!c->Name.empty())
            names += c->Name + " ";
    // Image, StackWindow and Label1 are missing because they take no place in the tab order.
    EXPECT_EQ(names, "Launch OStartUp OHidden OTrayIcon Colors Font Color pBackground Background DOPanel Ofixed "
                     "Odecs Ocommas Otrail Oallexp ObsZ OK Cancel Panel1 Obase Oangles Panel2 Onotation ");
    for (const char *panel : {"Panel1", "Colors", "pBackground", "Panel2", "Launch", "DOPanel"}) {
        auto *p = dynamic_cast<TPanel *>(o.FindComponent(panel));
        ASSERT_NE(p, nullptr) << panel;
        EXPECT_EQ(p->BevelInner, TBevelCut::bvRaised) << panel;
        EXPECT_EQ(p->BevelOuter, TBevelCut::bvLowered) << panel;
    }
    EXPECT_TRUE(o.OK->Default);
    EXPECT_TRUE(o.Cancel->Cancel);
    // fdEffects puts the strike-out box into the font dialog, which a test below ticks, and
    // fdLimitSize is what makes MaxFontSize count.
    EXPECT_EQ(o.FontDialog->Options, fdEffects | fdLimitSize);
    EXPECT_EQ(o.FontDialog->MaxFontSize, 14);
}

// ---- The options at other display scales ----
// The test prefix runs at 96 DPI: the window's scale is played in front of the system's DPI functions,
// with the frame the prefix draws, so that the client area is what the dialog asks for.

class OptionsScaleTest : public PlayedDpiTest {};

// The size of text in a font, mnemonic marks left out.
SIZE TextSize(HFONT font, std::string text) {
    // A mnemonic's '&' is not drawn as a character, so leaving it in would measure the text wider
    // than it appears.
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    TWindowDc dc(nullptr);
    // Declared after the device context and so destroyed before it, which keeps the context alive
    // for as long as the font is selected.
    TSelection selected(dc.get(), font);
    SIZE size{};
    GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Asks the window which font it really draws with, which may differ from what the Font property
// says. The handle still belongs to the control and must not be deleted.
HFONT ShownFont(HWND wnd) { return reinterpret_cast<HFONT>(SendMessageA(wnd, WM_GETFONT, 0, 0)); }

// A negative lfHeight gives the character height and a positive one the cell height; the sign is
// dropped, so -11 counts as 11.
int FontHeight(HFONT font) {
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    return std::abs(lf.lfHeight);
}

// Every control of the dialog, its radio groups' items too: inside its parent, clear of its siblings (the
// background picture aside), its font the design's 11 pixels at the scale, and its text whole inside it
// (beside the box of a check box or radio button).
void ExpectEverythingFits(TWinControl &parent, int parentWidth, int parentHeight, UINT dpi) {
    for (TControl *c : parent.Controls()) {
        // Radio items have no name of their own, so a failure reports them under their group's, as
        // in "Obase item".
        const std::string name = c->Name.empty() ? parent.Name + " item" : c->Name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(c->Left() >= 0 && c->Top() >= 0 && c->Left() + c->Width() <= parentWidth &&
                    c->Top() + c->Height() <= parentHeight);
        for (TControl *other : parent.Controls()) {
            // Right and bottom edges are exclusive, so controls that merely touch do not overlap:
            // IntersectRect finds nothing between a rectangle ending at 33 and one starting at 33.
            RECT a = c->BoundsRect().ToRECT(), b = other->BoundsRect().ToRECT(), both;
            if (other != c && !dynamic_cast<TImage *>(c) && !dynamic_cast<TImage *>(other)) {
                EXPECT_FALSE(IntersectRect(&both, &a, &b)) << "overlaps " << other->Name;
            }
        }
        if (auto *control = dynamic_cast<TStdControl *>(c)) {
            const HWND wnd = control->Handle();
            // At 192 DPI, twice the design's scale, the font must be 22 pixels high.
            EXPECT_EQ(FontHeight(ShownFont(wnd)), ScaleForDpi(11, dpi));
            char text[64] = {}, cls[16] = {};
            GetWindowTextA(wnd, text, sizeof text);
            GetClassNameA(wnd, cls, sizeof cls);
            // Push buttons, check boxes and radio buttons all share the window class "Button".
            // Other standard controls, such as the edits, have just their font height checked, as
            // their text may scroll.
            if (lstrcmpiA(cls, "Button") == 0) {
                const LONG type = GetWindowLongA(wnd, GWL_STYLE) & BS_TYPEMASK;
                const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
                // The width left for text: a push button gives up 6 design pixels for its edges,
                // so OK, 97 wide at 96 DPI, has 91. A check box or radio button gives up its
                // mark's width and a gap of 4.
                const int room = c->Width() - (push ? ScaleForDpi(6, dpi)
                                                    : SystemMetricForDpi(SM_CXMENUCHECK, dpi) + ScaleForDpi(4, dpi));
                const SIZE size = TextSize(ShownFont(wnd), text);
                EXPECT_LE(size.cx, room) << text;
                EXPECT_LE(size.cy, c->Height()) << text;
            }
        } else if (auto *label = dynamic_cast<TLabel *>(c)) {
            EXPECT_EQ(label->Font.Height, ScaleForDpi(11, dpi));
            // The label is measured with a font made from its Font property, not one asked of a
            // window. The handle belongs to this test and is released at the end of the branch.
            TGdiHandle<HFONT> font(CreateFontHandle(label->Font));
            const SIZE size = TextSize(font.get(), label->Caption);
            EXPECT_LE(size.cx, c->Width());
            EXPECT_LE(size.cy, c->Height());
        } else if (auto *group = dynamic_cast<TRadioGroup *>(c)) {
            EXPECT_EQ(group->Font.Height, ScaleForDpi(11, dpi));
            TGdiHandle<HFONT> font(CreateFontHandle(group->Font));
            const SIZE size = TextSize(font.get(), group->Caption());
            // The group's caption starts some way in from the left edge, so 8 design pixels are
            // added before its width is compared.
            EXPECT_LE(ScaleForDpi(8, dpi) + size.cx, c->Width());
            for (TControl *item : group->Controls())
                EXPECT_GE(item->Top(), size.cy) << "an item under the caption";
        }
        // Children are placed relative to their container, so the container's own size is the
        // limit for the next level down.
        if (auto *container = dynamic_cast<TWinControl *>(c))
            ExpectEverythingFits(*container, c->Width(), c->Height(), dpi);
    }
}

// 96 DPI is in the list as the base case, where scaling must change nothing. The other scales must
// give the design multiplied, with room for every text at the new font size.
TEST_F(OptionsScaleTest, TheDialogIsItsDesignScaledAndEveryTextFitsAtEveryScale) {
    for (UINT dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        // Set before the dialog is constructed, because the dialog is laid out for the scale it
        // finds at that moment.
        playedDpi = dpi;
        TfOptions o(nullptr);
        RECT client;
        GetClientRect(o.Handle(), &client);
        EXPECT_EQ(client.right, ScaleForDpi(393, dpi));
        EXPECT_EQ(client.bottom, ScaleForDpi(297, dpi));
        for (const TDesignPlace &p : kOptionsDesign) {
            SCOPED_TRACE(p.name);
            auto *control = dynamic_cast<TControl *>(o.FindComponent(p.name));
            ASSERT_NE(control, nullptr);
            const RECT r = ScaleRectForDpi(p.left, p.top, p.width, p.height, dpi);
            const TRect at = control->BoundsRect();
            // A check box or a label may be wider, for its text (checked below with the room it took).
            const bool grows = dynamic_cast<TCheckBox *>(control) || dynamic_cast<TLabel *>(control);
            // For a control that may grow, the smaller of the two right edges is compared, so
            // wider passes and narrower fails. OStartUp is designed to end at 121: ending at 130
            // it counts as 121, ending at 118 it fails.
            EXPECT_EQ(std::vector<int>({at.Left, at.Top, grows ? std::min<int>(at.Right, r.right) : at.Right, at.Bottom}),
                      std::vector<int>({r.left, r.top, r.right, r.bottom}));
        }
        ExpectEverythingFits(o, client.right, client.bottom, dpi);
        // The background is made for the scale (282 by 258 at 96 DPI), not the 96 DPI one stretched further.
        EXPECT_EQ(o.Image->Picture()->Width(), ScaleForDpi(282, dpi));
        EXPECT_EQ(o.Image->Picture()->Height(), ScaleForDpi(258, dpi));
    }
}

// Every control's place inside its parent and the height of the font it shows (a standard control's
// window's), the radio groups' items too, as text to compare and to show where they differ.
std::string LayoutOf(TWinControl &parent) {
    std::string out;
    for (TControl *c : parent.Controls()) {
        const TRect r = c->BoundsRect();
        // One line for each control, giving edges and not sizes: OK at 96 DPI reads "OK
        // 288,8,385,33 font 11".
        out += (c->Name.empty() ? parent.Name + " item" : c->Name) + " " + std::to_string(r.Left) + "," +
               std::to_string(r.Top) + "," + std::to_string(r.Right) + "," + std::to_string(r.Bottom) + " font " +
               std::to_string(dynamic_cast<TStdControl *>(c) ? FontHeight(ShownFont(static_cast<TStdControl *>(c)->Handle()))
                                                             : c->Font.Height) +
               "\n";
        if (auto *container = dynamic_cast<TWinControl *>(c))
            out += LayoutOf(*container);
    }
    return out;
}

// The client area's pixels as the window shows them, its child windows' too.
std::vector<COLORREF> ShownPixels(HWND wnd) {
    RECT r;
    GetClientRect(wnd, &r);
    TBitmap shot;
    shot.SetSize(r.right, r.bottom);
    // The pixels come from the window's own device context, so the window has to be shown and
    // painted before this is called.
    TWindowDc screen(wnd);
    // Copied into a bitmap in one go, and the single pixels are then read from that copy.
    BitBlt(shot.Canvas()->Handle(), 0, 0, r.right, r.bottom, screen.get(), 0, 0, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            pixels.push_back(shot.Canvas()->Pixel(x, y));
    return pixels;
}

// Moved to a monitor at 150 % and back: laid out at 150 %, then exactly as before, pixel for pixel.
TEST_F(OptionsScaleTest, AMoveToAnotherScaleAndBackRestoresEveryControlAndPixel) {
    TfOptions o(nullptr);
    // It must be visible for its pixels to be read, and the messages that follow let it paint.
    o.Show();
    Application->ProcessMessages();
    const std::string at96 = LayoutOf(o);
    const std::vector<COLORREF> pixels96 = ShownPixels(o.Handle());
    // The window's place at 96 DPI, used twice: as the rectangle suggested in both messages, and
    // as the place to which the dialog must return.
    RECT place;
    GetWindowRect(o.Handle(), &place);

    // The played scale changes before the message is sent, so that the system's DPI functions and
    // the message agree when the dialog handles it.
    playedDpi = 144;
    // WM_DPICHANGED carries the new DPI in both halves of wParam and a suggested window rectangle
    // in lParam. The rectangle here is still the 96 DPI one, so the larger client area expected
    // below has to come from the dialog's own scaling.
    SendMessageA(o.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&place));
    RECT client;
    GetClientRect(o.Handle(), &client);
    EXPECT_EQ(client.right, ScaleForDpi(393, 144));
    EXPECT_EQ(client.bottom, ScaleForDpi(297, 144));
    // At 150 % the Cancel button's corner moves from 288,40 to 432,60.
    const RECT cancel = o.Cancel->BoundsRect().ToRECT(), designed = ScaleRectForDpi(288, 40, 97, 25, 144);
    EXPECT_TRUE(EqualRect(&cancel, &designed));
    EXPECT_EQ(FontHeight(ShownFont(o.Cancel->Handle())), ScaleForDpi(11, 144));

    playedDpi = 96;
    SendMessageA(o.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&place));
    Application->ProcessMessages();
    // Repaints the dialog and its children at once, so that no half-drawn state is compared with
    // the first picture.
    RedrawWindow(o.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(LayoutOf(o), at96);
    RECT now;
    GetWindowRect(o.Handle(), &now);
    EXPECT_TRUE(EqualRect(&now, &place));
    EXPECT_TRUE(ShownPixels(o.Handle()) == pixels96) << "the dialog looks as it did before the move";
}

// Octal and decimal have items of their own and any other base shows as hexadecimal. Base 7
// therefore opens on item 2, and a plain OK applies 16; as that is a change, the typed "12" is
// gone. Base 16 opens on the same item, but OK changes nothing and the entry stays.
TEST_F(DialogsTest, OptionsShowBaseAsOctalDecimalOrElseHexidecimalAndOkEmptiesTheEntryOnlyForANewBase) {
    struct Case {
        int base;
        int shown;      // item of the base group at opening
        int chosen;     // item clicked, -1 for none
        int applied;
        bool entryKept; // "12" typed before still on the entry line
    } cases[] = {
        {8, 0, -1, 8, true},   {10, 1, -1, 10, true},  {16, 2, -1, 16, true},
        {7, 2, -1, 16, false}, {10, 1, 0, 8, false},   {16, 2, 1, 10, false},
    };
    // In the order of the group's items, so that the index chosen in a case is also an index here.
    const char *items[] = {"Octal", "Decimal", "Hexidecimal"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        SCOPED_TRACE(c.chosen);
        Engine->Base = c.base;
        // Clears the entry that the case before may have left, or its digits would run together
        // with the "12" typed next.
        Key(VK_ESCAPE); // nothing being entered
        Type("12");
        ASSERT_TRUE(Engine->Entering);
        // -2 is no item index, not even the -1 for none, so a step that did not run shows up as a
        // failure.
        int shown = -2;
        Options([&](TfOptions &o) {
            shown = o.Obase->ItemIndex();
            if (c.chosen >= 0)
                ClickItem(o.Obase, items[c.chosen]);
            ClickItem(o.OK);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Engine->Base, c.applied);
        EXPECT_EQ(Engine->InputDisplay().find("12") != std::string::npos, c.entryKept) << Engine->InputDisplay();
    }
}

// Each case starts from the same stored values: trailing off, all exponents on, nearest 5. A
// preset replaces them, and OK stores the preset's values. Switching to Custom within the dialog
// unlocks the fields with what they show then, so Engineering followed by Custom gives 3 and not
// the stored 5.
TEST_F(DialogsTest, APresetNotationShowsAndAppliesItsValuesLockedOnlyCustomKeepsTheStoredOnes) {
    struct Case {
        const char *name;
        int notation;
        const char *clicked; // a notation chosen in the dialog, or null
        bool trail, allExp;
        const char *nearest;
        bool enabled;
    } cases[] = {
        {"Standard", 0, nullptr, false, false, "1", false},
        {"Scientific", 1, nullptr, true, true, "1", false},
        {"Engineering over a stored 5", 2, nullptr, true, true, "3", false},
        {"Custom", 3, nullptr, false, true, "5", true},
        {"Engineering, then Custom", 2, "Custom", true, true, "3", true},
        {"Custom, then Standard", 3, "Standard", false, false, "1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Engine->Notation = c.notation;
        Engine->TrailOn = false;
        Engine->AllExpOn = true;
        Engine->bsZ = 5;
        bool trail = false, allExp = false, enabled = false;
        std::string nearest;
        Options([&](TfOptions &o) {
            if (c.clicked)
                ClickItem(o.Onotation, c.clicked);
            trail = o.Otrail->Checked();
            allExp = o.Oallexp->Checked();
            nearest = o.ObsZ->Text();
            enabled = o.Otrail->Enabled() && o.Oallexp->Enabled() && o.ObsZ->Enabled();
            // The combined flag above is also false when just one of the fields is locked, so this
            // makes sure that two of them change together.
            EXPECT_EQ(o.Otrail->Enabled(), o.ObsZ->Enabled());
            ClickItem(o.OK);
        });
        EXPECT_EQ(trail, c.trail);
        EXPECT_EQ(allExp, c.allExp);
        EXPECT_EQ(nearest, c.nearest);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(Engine->TrailOn, c.trail);
        EXPECT_EQ(Engine->AllExpOn, c.allExp);
        EXPECT_EQ(std::to_string(Engine->bsZ), c.nearest);
    }
}

TEST_F(DialogsTest, WithoutTheTrayIconLaunchHiddenIsLockedAndOkTakesTheIconAwayAtOnce) {
    ASSERT_TRUE(Form->TrayIcon);
    ASSERT_TRUE(HasTrayIcon(Form->Handle()));
    Form->Hidden = true;
    // Each flag starts as the opposite of what is expected, so the test fails if the step does not
    // run.
    bool hiddenBefore = false, hiddenAfter = true, enabledAfter = true, enabledAgain = false;
    Options([&](TfOptions &o) {
        hiddenBefore = o.OHidden->Checked() && o.OHidden->Enabled();
        ClickItem(o.OTrayIcon); // off
        hiddenAfter = o.OHidden->Checked();
        enabledAfter = o.OHidden->Enabled();
        ClickItem(o.OTrayIcon); // on again
        // Turning the icon on again unlocks Launch Hidden but does not bring back the mark that
        // was removed when it went off.
        enabledAgain = o.OHidden->Enabled() && !o.OHidden->Checked();
        ClickItem(o.OTrayIcon); // off
        ClickItem(o.OK);
    });
    EXPECT_TRUE(hiddenBefore);
    EXPECT_FALSE(hiddenAfter);
    EXPECT_FALSE(enabledAfter);
    EXPECT_TRUE(enabledAgain);
    EXPECT_FALSE(Form->TrayIcon);
    EXPECT_FALSE(Form->Hidden);
    EXPECT_FALSE(HasTrayIcon(Form->Handle()));

    // Filled without the icon: Launch Hidden keeps its mark but cannot be changed; turning the icon
    // on adds it at once.
    Form->Hidden = true;
    bool markKept = false, locked = false;
    Options([&](TfOptions &o) {
        markKept = o.OHidden->Checked();
        locked = !o.OHidden->Enabled();
        // Here the icon goes from off to on, which leaves the mark alone, so Hidden is still set
        // after OK.
        ClickItem(o.OTrayIcon);
        ClickItem(o.OK);
    });
    EXPECT_TRUE(markKept);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(Form->TrayIcon);
    EXPECT_TRUE(Form->Hidden);
    EXPECT_TRUE(HasTrayIcon(Form->Handle()));
}

TEST_F(DialogsTest, FontAndColourChangeThePreviewAndReachTheDisplayOnlyOnOk) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Copies, not references: OK changes the engine's own values, and these are what a
        // cancelled dialog must leave in place.
        const TFont font = Engine->Font;
        const TColor color = Engine->Color;
        TFont previewFont;
        TColor previewColor = 0;
        Options([&](TfOptions &o) {
            {
                // Each hook lives in a block of its own, so the font dialog's is gone before the
                // colour dialog opens.
                TDialogHook hook([](HWND box) {
                    CheckDlgButton(box, chx1, BST_CHECKED); // strike-out, as a click would
                    // Setting the check does not notify the dialog, so the click message is added
                    // by hand. It is posted ahead of IDOK and therefore handled first.
                    PostMessageA(box, WM_COMMAND, MAKEWPARAM(chx1, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetDlgItem(box, chx1)));
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                });
                ClickItem(o.Font);
            }
            {
                TDialogHook hook([](HWND box) {
                    SetDlgItemTextA(box, 706, "1");   // red
                    SetDlgItemTextA(box, 707, "2");   // green
                    SetDlgItemTextA(box, 708, "3");   // blue
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                });
                ClickItem(o.Color);
            }
            previewFont = o.StackWindow->Font;
            previewColor = o.StackWindow->Color;
            // Both common dialogs have been accepted at this point, yet only the preview has
            // changed.
            EXPECT_EQ(Engine->Font, font); // not yet
            if (ok)
                ClickItem(o.OK); // Enter would press the focused Color button
            else
                Press(VK_ESCAPE);
        });
        // Strike-out was the one thing clicked, so the font's name must come through unchanged.
        EXPECT_TRUE(previewFont.StrikeOut);
        EXPECT_EQ(previewFont.Name, font.Name);
        EXPECT_EQ(previewColor, RGB(1, 2, 3));
        EXPECT_EQ(Engine->Font, ok ? previewFont : font);
        EXPECT_EQ(Engine->Color, ok ? previewColor : color);
    }
}

// The Startup folder's shortcut is made or deleted only when the option changes.
TEST_F(DialogsTest, LaunchAtStartUpMakesOrDeletesTheShortcutOnlyWhenItChanges) {
    char path[MAX_PATH];
    ASSERT_TRUE(SpecialFilePath(7, ShortcutName, path));
    // Removes a shortcut left from an earlier run, so that the test starts with none.
    DeleteFileA(path);
    // A missing file reads as "(none)", which keeps it apart from an empty one, read as "".
    auto contents = [&path] {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::string("(none)");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Clicks only when the box differs from the state wanted, so asking for the current state
    // gives an OK with the option unchanged.
    auto setStartUp = [this](bool on) {
        Options([on](TfOptions &o) {
            if (o.OStartUp->Checked() != on)
                ClickItem(o.OStartUp);
            ClickItem(o.OK);
        });
    };

    setStartUp(true);
    EXPECT_TRUE(Form->StartUp);
    const std::string made = contents();
    EXPECT_NE(made, "(none)");
    // The length is passed explicitly because the text holds null bytes; without it the string
    // would end after the "L".
    EXPECT_EQ(made.substr(0, 4), std::string("L\0\0\0", 4)); // a shell link

    // The stream is a temporary and closes at the end of the statement, so the marker is in the
    // file before the dialog opens. If the shortcut were made again, the marker would be lost.
    std::ofstream(path, std::ios::binary) << "kept"; // OK with the option unchanged touches nothing
    setStartUp(true);
    EXPECT_EQ(contents(), "kept");

    setStartUp(false);
    EXPECT_FALSE(Form->StartUp);
    EXPECT_EQ(contents(), "(none)");

    // The option is already off, so a file of the same name must survive an OK that leaves it off.
    std::ofstream(path, std::ios::binary) << "someone else's";
    setStartUp(false);
    EXPECT_EQ(contents(), "someone else's");
    DeleteFileA(path);
}

TEST_F(DialogsTest, ADialogTakesAnOnTopWindowOutOfTheTopmostBandAndPutsItBackWhateverTheOutcome) {
    Form->OnTopClick(nullptr);
    ASSERT_TRUE(Form->IsTopmost());
    bool topmostInside = true;
    auto options = [&](std::function<void(TfOptions &)> act) {
        // Looks at the window while the dialog is open, before the action that closes it.
        Options([&](TfOptions &o) {
            topmostInside = Form->IsTopmost();
            act(o);
        });
    };
    // Calls the flow directly, since one key press is all these dialogs need. Capturing by
    // reference works because the flow returns only after the step has run.
    auto memory = [&](void (TfCVMain::*flow)(), WORD key) {
        DuringNextModal([&] {
            topmostInside = Form->IsTopmost();
            Press(key);
        });
        (Form->*flow)();
    };
    struct Case {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        {"options, OK", [&] { options([](TfOptions &o) { ClickItem(o.OK); }); }},
        {"options, a bad number",
         [&] {
             options([](TfOptions &o) {
                 o.Odecs->SetText("x");
                 ClickItem(o.OK);
             });
         }},
        {"options, the close box", [&] { options([](TfOptions &o) { o.Close(); }); }},
        {"store", [&] { memory(&TfCVMain::StoreMemory, VK_ESCAPE); }},
        {"recall", [&] { memory(&TfCVMain::RecallMemory, VK_RETURN); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bad number case ends in a message box, which has to be caught or it would wait for a
        // user.
        TBoxCatcher boxes;
        // Set back to true before each case, so that a result left by the case before cannot pass
        // for this one's.
        topmostInside = true;
        c.run();
        EXPECT_FALSE(topmostInside);
        EXPECT_TRUE(Form->IsTopmost());
    }
}

// A text that is no integer stops the applying there: what comes before it is applied, nothing after.
TEST_F(DialogsTest, ABadNumberIsReportedAndOnlyTheValuesBeforeItAreApplied) {
    // Values are applied in a fixed order: base, fixed, decimals, then commas, trailing, all
    // exponents, nearest base, then angles, colour, background and hidden. With "12a" the base
    // becomes 16 and the decimals stay 4; with an empty nearest base the decimals become 6 but the
    // angles stay 1. 2147483648 is one more than a signed 32-bit integer holds, while -2147483648
    // just fits.
    struct Case {
        const char *name;
        const char *decimals, *nearest;
        const char *message;
        bool decimalsApplied, nearestApplied;
    } cases[] = {
        {"12a as decimals", "12a", "2", "'12a' is not a valid integer value", false, false},
        {"an empty nearest base", "6", "", "'' is not a valid integer value", true, false},
        {"a nearest base past 32 bits", "6", "2147483648", "'2147483648' is not a valid integer value", true,
         false},
        {"all good", "-6", "-2147483648", nullptr, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stored values, then a different value of each in the dialog.
        Engine->Base = 10;
        Engine->FixedOn = true;
        Engine->Decs = 4;
        Engine->CommasOn = true;
        Engine->TrailOn = false;
        Engine->AllExpOn = false;
        Engine->bsZ = 1;
        Engine->SetAngles(1);
        // Custom, so that the trailing, all exponents and nearest base fields are unlocked for the
        // changes below.
        Engine->Notation = 3;
        const TColor color = Engine->Color;
        Form->Image->SetVisible(true);
        Form->Hidden = false;
        // Has to exist before the dialog runs, as the error is reported before Options returns.
        TBoxCatcher boxes;
        Options([&](TfOptions &o) {
            ClickItem(o.Obase, "Hexidecimal");
            ClickItem(o.Ofixed);
            o.Odecs->SetText(c.decimals);
            ClickItem(o.Ocommas);
            ClickItem(o.Otrail);
            ClickItem(o.Oallexp);
            o.ObsZ->SetText(c.nearest);
            ClickItem(o.Oangles, "Gradients");
            ClickItem(o.Onotation, "Custom");
            o.StackWindow->Color = RGB(9, 9, 9);
            ClickItem(o.Background);
            ClickItem(o.OHidden);
            ClickItem(o.OK);
        });
        if (c.message) {
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_EQ(boxes.Boxes[0].Text, c.message);
            EXPECT_TRUE(boxes.Boxes[0].HasIcon(IDI_HAND));
        } else {
            EXPECT_TRUE(boxes.Boxes.empty());
        }
        EXPECT_EQ(Engine->Base, 16);
        EXPECT_FALSE(Engine->FixedOn);
        EXPECT_EQ(Engine->Decs, c.decimalsApplied ? std::stoi(c.decimals) : 4);
        // Stored as on and clicked off in the dialog, so it is off exactly when the applying got
        // past the decimals.
        EXPECT_EQ(Engine->CommasOn, !c.decimalsApplied);
        EXPECT_EQ(Engine->TrailOn, c.decimalsApplied);
        EXPECT_EQ(Engine->AllExpOn, c.decimalsApplied);
        // The text is converted only where it is expected to be applied; std::stoi would throw on
        // the empty one and on 2147483648.
        EXPECT_EQ(Engine->bsZ, c.nearestApplied ? std::stoi(c.nearest) : 1);
        // Gradients is the group's item 2, and 1 was stored before.
        EXPECT_EQ(Engine->Angles, c.nearestApplied ? 2 : 1);
        EXPECT_EQ(Engine->Color, c.nearestApplied ? RGB(9, 9, 9) : color);
        EXPECT_EQ(Form->Image->Visible(), !c.nearestApplied);
        EXPECT_EQ(Form->Hidden, c.nearestApplied);
    }
}

TEST_F(DialogsTest, TheAddKeysPressedLookIsTakenOffWhenTheOptionsOpen) {
    Form->PressKeyButton(VK_ADD);
    ASSERT_TRUE(Form->Add->Down());
    bool downInside = true;
    Options([&](TfOptions &o) {
        downInside = Form->Add->Down();
        EXPECT_EQ(o.Caption(), "Options");
        // The focus starts on OK although other controls come before it in the tab order.
        EXPECT_EQ(FindControl(GetFocus()), o.OK);
        ClickItem(o.Cancel);
    });
    EXPECT_FALSE(downInside);
}

// ---- Memory ----

TEST_F(DialogsTest, StoreTakesXIntoTheChosenSlotRecallPushesItsValue) {
    Type("42");
    Key(VK_RETURN);
    std::string caption;
    Store([&](TfMemory &m) {
        caption = m.Caption();
        // Slots are numbered from 1 on the keyboard and from 0 in the arrays, so '4' selects
        // MValue[3].
        Press('4');
        Press(VK_RETURN);
    });
    EXPECT_EQ(caption, "Memory Slots [STORE]");
    EXPECT_EQ(Form->MValue[3], 42.0L);
    for (int n : {0, 1, 2, 4, 5, 6, 7, 8})
        EXPECT_EQ(Form->MValue[n], 0.0L) << n;

    Form->MValue[6] = 2.5L;
    Recall([&](TfMemory &m) {
        caption = m.Caption();
        // The numeric keypad's digits choose a slot just as the main row's do.
        Press(VK_NUMPAD7);
        Press(VK_RETURN);
    });
    EXPECT_EQ(caption, "Memory Slots [RECALL]");
    EXPECT_EQ(X(), 2.5L);
    // Recall pushes and does not overwrite, so the 42 that was in X moves up to Y.
    EXPECT_EQ(Y(), 42.0L);
}

TEST_F(DialogsTest, EscapeOrCtrlChoosesNoSlotButLettersGivenMeanwhileStay) {
    for (WORD close : {WORD(VK_ESCAPE), WORD(VK_CONTROL)}) {
        SCOPED_TRACE(close);
        // Gives X a value other than zero, so that a slot stored by mistake can be told from an
        // empty one.
        Type("9");
        Store([&](TfMemory &) {
            // A digit picks a slot and a letter becomes that slot's quick key: '2' then 'K' sets
            // MKey[1], '5' then 'J' sets MKey[4]. The last key closes the dialog without storing.
            for (WORD key : std::vector<WORD>{'2', 'K', '5', 'J', close})
                Press(key);
        });
        for (int n = 0; n < 9; ++n)
            EXPECT_EQ(Form->MValue[n], 0.0L) << n;
        EXPECT_EQ(Form->MKey[1], 'K');
        EXPECT_EQ(Form->MKey[4], 'J');
        // Cleared so that the second pass has to set the letters itself.
        Form->MKey[1] = Form->MKey[4] = 0;
    }
}

TEST_F(DialogsTest, StoringDuringEntryKeepsItGoingRecallingEndsIt) {
    Type("7");
    Store([](TfMemory &) {
        Press('1');
        Press(VK_RETURN);
    });
    // The unfinished entry is stored as it stands.
    EXPECT_EQ(Form->MValue[0], 7.0L);
    EXPECT_TRUE(Engine->Entering);
    Type("5");
    // The 5 joins the 7 still being entered. Had storing ended the entry, X would be 5.
    EXPECT_EQ(X(), 75.0L);

    Form->MValue[2] = -3.5L;
    Recall([](TfMemory &) {
        Press('3');
        Press(VK_RETURN);
    });
    // Recall finishes the entry first, so the 75 is kept as a number in Y beneath the recalled
    // value.
    EXPECT_FALSE(Engine->Entering);
    EXPECT_EQ(X(), -3.5L);
    EXPECT_EQ(Y(), 75.0L);
}

// The slots' texts are made from the base in force when the dialog opens. 255 reads FF in base 16
// and 377 in base 8; a half is 8/16 and 4/8, so -0.5 reads -0.8 and -0.4.
TEST_F(DialogsTest, TheSlotsShowTheirValuesAsTheDisplayWouldNow) {
    Form->MValue[0] = 255.0L;
    Form->MValue[8] = -0.5L;
    struct Case {
        int base;
        const char *slot1, *slot5, *slot9;
    } cases[] = {
        {10, "255.0000", "0.0000", "-0.5000"},
        {16, "FF.0000", "0.0000", "-0.8000"},
        {8, "377.0000", "0.0000", "-0.4000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        Engine->Base = c.base;
        std::vector<std::string> texts;
        Store([&](TfMemory &m) {
            // The texts are copied while the dialog is open, as its slots are not there to read
            // afterwards.
            for (TMemorySlot *slot : m.MemorySlot)
                texts.push_back(slot->ValueText);
            Press(VK_ESCAPE);
        });
        ASSERT_EQ(texts.size(), 9u);
        EXPECT_EQ(texts[0], c.slot1);
        EXPECT_EQ(texts[4], c.slot5);
        EXPECT_EQ(texts[8], c.slot9);
    }
}

// Slots 2 and 5 share K, so one press pushes 2 and then 5, leaving the later slot's value in X and
// the earlier one's in Y.
TEST_F(DialogsTest, AQuickKeyPushesEverySlotThatHasItInSlotOrderAndAClearedOneNothing) {
    Form->MValue[1] = 2;
    Form->MValue[4] = 5;
    Form->MValue[6] = 7;
    Form->MKey[1] = Form->MKey[4] = 'K';
    Form->MKey[6] = 'J';
    Key('K');
    EXPECT_EQ(X(), 5.0L);
    EXPECT_EQ(Y(), 2.0L);

    // Space takes the quick key off the selected slot at once, and leaving by Escape does not
    // bring it back.
    Recall([](TfMemory &) {
        Press('7');
        Press(VK_SPACE);
        Press(VK_ESCAPE);
    });
    EXPECT_EQ(Form->MKey[6], 0);
    // No slot has J any more, so the stack must be just as K left it.
    Key('J');
    EXPECT_EQ(X(), 5.0L);
    EXPECT_EQ(Y(), 2.0L);
}

} // namespace
