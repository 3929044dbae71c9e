// The main window under Wine: its controls and defaults, the keypad's faces, the keyboard
// map, the sizes, on-top, the about screen and the handling of an engine fault.
#include "../../mainwindow/CVMain.h"
#include "../BoxCatcher.h"
#include "../HighContrast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Bit 0 of a key's state is its toggle and bit 7 means held, so the mask of 1 asks whether Num
// Lock is lit. If it is off, a synthetic press and release turn it on, and the messages are pumped
// because GetKeyboardState follows the input messages this thread has already taken from its
// queue.
void EnsureNumLockOn() {
    BYTE state[256];
    GetKeyboardState(state);
    if (!(state[VK_NUMLOCK] & 1)) {
        keybd_event(VK_NUMLOCK, 0, KEYEVENTF_EXTENDEDKEY, 0);
        keybd_event(VK_NUMLOCK, 0, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        Application->ProcessMessages();
    }
}

// Gives each test its own main window, built from empty settings, and helpers that drive it by
// window messages. The window's sound hook is replaced by a counter, so a test compares Sounds
// before and after a command instead of listening for anything.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        EnsureNumLockOn();
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey); // every test is a first start
        Form = new TfCVMain(Application);
        // Hooked after the constructor has run, so Sounds counts from here on. Tests still take a
        // "before" value, since their own preparation may sound too.
        Form->PlayProgramSound = [this] { ++Sounds; };
        Application->ProcessMessages();
    }
    void TearDown() override {
        delete Form;
        // Takes out of the queue whatever the destroyed window left there, so the next test's
        // window does not start among old messages.
        Application->ProcessMessages();
    }

    HWND Wnd() { return Form->Handle(); }

    SIZE ClientSize() {
        // A client rectangle starts at 0,0, so its right and bottom edges are the width and
        // height.
        RECT r;
        GetClientRect(Wnd(), &r);
        return SIZE{r.right, r.bottom};
    }

    // A left click at a client point, as the mouse delivers it.
    void ClickAt(int x, int y) {
        // SendMessageA returns after the window has handled the message, so press and release run
        // in order within this call. The point goes to the form's window, which passes the click
        // on to the control at that place.
        SendMessageA(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(Wnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Application->ProcessMessages();
    }
    // Aims at the middle of the key: Seven, at 152,96 and 33x25 in size, is clicked at 168,108.
    void Click(TModeButton *key) { ClickAt(key->Left() + key->Width() / 2, key->Top() + key->Height() / 2); }

    // The messages go straight to the window procedure, bypassing the queue. No WM_CHAR is made
    // from them and the thread's key state does not change, so a test that needs Shift must set
    // that state itself. In the release's 0xC0000001, bits 30 and 31 say that the key was down and
    // is now going up, with a repeat count of 1.
    void Key(WORD vk) {
        SendMessageA(Wnd(), WM_KEYDOWN, vk, 1);
        SendMessageA(Wnd(), WM_KEYUP, vk, 0xC0000001);
        Application->ProcessMessages();
    }

    // Index 0 of the stack is the X register; Peek(1), which tests use to see whether a value was
    // lifted or replaced, is the one behind it.
    long double X() { return Form->StackWindow->Stack->Peek(0); }

    TfCVMain *Form = nullptr;
    int Sounds = 0;
};

// A key's expected place at 96 DPI and the number of faces in its picture. Name is the component
// name that FindComponent looks up, so renaming a key on the form means changing its row.
struct TKeyPlace {
    const char *Name;
    int Left, Top, Width, Height, Faces;
};

// Keys stand 40 apart across and 32 apart down within a block. The large ones span two places and
// the gap of 7 between them: Zero is 33 + 7 + 33 = 73 wide, Add and Enter are 25 + 7 + 25 = 57
// high. Fifteen keys have two faces and NumLock alone has three. Several tests also walk this
// table to reach the whole keypad.
const TKeyPlace kKeyPlaces[] = {
    {"Log", 16, 16, 33, 25, 2},      {"Inverse", 56, 16, 33, 25, 2},   {"Root", 96, 16, 33, 25, 2},
    {"SIN", 16, 64, 33, 25, 2},      {"COS", 56, 64, 33, 25, 2},       {"TAN", 96, 64, 33, 25, 2},
    {"Ln", 16, 96, 33, 25, 2},       {"Neg", 56, 96, 33, 25, 2},       {"Exp", 96, 96, 33, 25, 2},
    {"Exchange", 56, 160, 33, 25, 2}, {"Store", 16, 192, 33, 25, 1},   {"PopOff", 56, 192, 33, 25, 1},
    {"Recall", 96, 192, 33, 25, 1},  {"NumLock", 152, 64, 33, 25, 3},  {"Divide", 192, 64, 33, 25, 2},
    {"Multiply", 232, 64, 33, 25, 1}, {"Subtract", 272, 64, 33, 25, 2}, {"Seven", 152, 96, 33, 25, 1},
    {"Eight", 192, 96, 33, 25, 1},   {"Nine", 232, 96, 33, 25, 1},     {"Add", 272, 96, 33, 57, 2},
    {"Four", 152, 128, 33, 25, 1},   {"Five", 192, 128, 33, 25, 1},    {"Six", 232, 128, 33, 25, 1},
    {"Three", 232, 160, 33, 25, 1},  {"Two", 192, 160, 33, 25, 1},     {"One", 152, 160, 33, 25, 1},
    {"Enter", 272, 160, 33, 57, 2},  {"Zero", 152, 192, 73, 25, 2},    {"Decimal", 232, 192, 33, 25, 1},
};

TEST_F(MainWindowTest, FirstStartBuildsTheWindowAsDesigned) {
    char cls[64] = {}, title[64] = {};
    GetClassNameA(Wnd(), cls, sizeof cls);
    GetWindowTextA(Wnd(), title, sizeof title);
    EXPECT_STREQ(cls, "TfCVMain");
    EXPECT_STREQ(title, "Velmora Calculator");
    // Looks the window up by class and title from outside, as another program would, and must get
    // this very window.
    EXPECT_EQ(FindWindowA("TfCVMain", "Velmora Calculator"), Wnd());
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    RECT w;
    GetWindowRect(Wnd(), &w);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.top, 0);
    SIZE c = ClientSize();
    EXPECT_EQ(c.cx, 321);
    EXPECT_EQ(c.cy, 233);
    LONG style = GetWindowLongA(Wnd(), GWL_STYLE);
    // Without a sizing frame or a maximize box the user cannot drag the window to another size; it
    // changes through the size commands.
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);

    for (const TKeyPlace &k : kKeyPlaces) {
        SCOPED_TRACE(k.Name);
        auto *key = dynamic_cast<TModeButton *>(Form->FindComponent(k.Name));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->Left(), k.Left);
        EXPECT_EQ(key->Top(), k.Top);
        EXPECT_EQ(key->Width(), k.Width);
        EXPECT_EQ(key->Height(), k.Height);
        EXPECT_EQ(key->GlyphNum(), k.Faces);
        EXPECT_EQ(key->CurrentGlyph(), 1);
        EXPECT_TRUE(key->Visible());
        // The faces lie side by side in one picture, so its width is the key's width times the
        // faces: NumLock has 33 * 3 = 99, Zero 73 * 2 = 146.
        EXPECT_EQ(key->Glyph()->Width(), k.Width * k.Faces);
        EXPECT_EQ(key->Glyph()->Height(), k.Height);
    }

    TStackWindow *display = Form->StackWindow;
    EXPECT_EQ(display->Left(), 144);
    EXPECT_EQ(display->Top(), 8);
    EXPECT_EQ(display->Width(), 169);
    EXPECT_EQ(display->Height(), 41);
    EXPECT_EQ(display->Color, 12556923);
    EXPECT_EQ(display->Font.Name, "OCR A Extended");
    EXPECT_EQ(display->Font.Height, 16);
    EXPECT_EQ(display->Font.Color, clWhite);
    EXPECT_TRUE(FontFamilyExists("OCR A Extended"));

    // The settings of a first start.
    EXPECT_TRUE(Form->Large->Checked());
    EXPECT_FALSE(Form->Small->Checked());
    EXPECT_FALSE(Form->Medium->Checked());
    EXPECT_FALSE(Form->OnTop->Checked());
    EXPECT_FALSE(Form->IsTopmost());
    EXPECT_TRUE(display->TrailOn);
    EXPECT_TRUE(display->FixedOn);
    EXPECT_TRUE(display->CommasOn);
    EXPECT_FALSE(display->AllExpOn);
    EXPECT_EQ(display->Base, 10);
    EXPECT_EQ(display->Decs, 4);
    EXPECT_EQ(display->bsZ, 1);
    EXPECT_EQ(display->Angles, 1);
    EXPECT_EQ(display->Notation, 3);
    EXPECT_TRUE(Form->TrayIcon);
    EXPECT_FALSE(Form->Hidden);
    EXPECT_FALSE(Form->StartUp);
    EXPECT_FALSE(Form->ForceClose);
    EXPECT_FALSE(Form->AboutShowing);
    EXPECT_TRUE(Form->Image->Visible());
    EXPECT_EQ(Form->Image->Width(), 321);
    EXPECT_EQ(Form->Image->Height(), 233);
    EXPECT_FALSE(Form->AboutTimer->Enabled());
    EXPECT_EQ(Form->AboutTimer->Interval(), 1000u);
    for (TLabel *l : {Form->AboutL1, Form->AboutL1b, Form->AboutL2, Form->AboutL2b, Form->AboutL3, Form->AboutL3b})
        EXPECT_FALSE(l->Visible());

    // The tray record and the help file named after the program.
    EXPECT_EQ(Form->TrayData.hWnd, Wnd());
    EXPECT_EQ(Form->TrayData.uID, 1u);
    // The three low flag bits, 1 + 2 + 4, declare the callback message, the icon and the tip as
    // valid. Without the first of them Windows would not send the window the icon's mouse events.
    EXPECT_EQ(Form->TrayData.uFlags, 7u);
    EXPECT_EQ(Form->TrayData.uCallbackMessage, 0x8064u);
    EXPECT_STREQ(Form->TrayData.szTip, "Velmora Calculator");
    char path[MAX_PATH];
    // The call fills path and returns the length, and both happen before the string's constructor
    // reads the buffer.
    std::string program(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
    // Drops the four characters of ".exe" and puts ".hlp" in their place. The name comes from the
    // running module, so here it is that of the test program.
    EXPECT_EQ(Application->HelpFile, program.substr(0, program.size() - 4) + ".hlp");
}

TEST_F(MainWindowTest, ContextMenuHoldsItsItemsInOrder) {
    std::vector<std::string> captions;
    // Separators are items too, with the caption "-", so the comparison also fixes where the
    // groups are divided.
    for (TMenuItem *item : Form->PopupMenu->Items()->Items())
        captions.push_back(item->Caption);
    const std::vector<std::string> expected{"On Top", "-",        "Small", "Medium", "Large", "-",      "Copy",
                                            "Paste",  "-",        "Options...", "-", "Help...", "About..."};
    EXPECT_EQ(captions, expected);
    // A shortcut is a virtual key code combined with modifier bits, here Ctrl+Insert for Copy and
    // Shift+Insert for Paste.
    EXPECT_EQ(Form->Copy->ShortCut, scCtrl | VK_INSERT);
    EXPECT_EQ(Form->Paste->ShortCut, scShift | VK_INSERT);
    std::vector<std::string> tray;
    for (TMenuItem *item : Form->TrayPopup->Items()->Items())
        tray.push_back(item->Caption);
    EXPECT_EQ(tray, (std::vector<std::string>{"&Restore", "-", "E&xit"}));
    EXPECT_TRUE(Form->Restore->Default);
}

TEST_F(MainWindowTest, MouseClicksCalculate) {
    // Operands come first, then the operator: 2 Enter 3 + leaves 5 in X, and LastX keeps the 3
    // that X held before the addition.
    for (TModeButton *key : {Form->Two, Form->Enter, Form->Three, Form->Add})
        Click(key);
    EXPECT_EQ(X(), 5.0L);
    EXPECT_EQ(Form->StackWindow->LastX, 3.0L);
    // Typing 4.5 after a result lifts the 5 to the second level without an Enter, so the product
    // is 5 * 4.5 = 22.5.
    for (TModeButton *key : {Form->Four, Form->Decimal, Form->Five, Form->Multiply})
        Click(key);
    EXPECT_EQ(X(), 22.5L);
}

// Each size: client area, the display's left and height, whether the keypad shows.
struct TSizeCase {
    // Pointers to members, so that one loop can run each size's command and then check the menu
    // item that must be ticked for it.
    void (TfCVMain::*Command)(TObject *);
    TMenuItem *TfCVMain::*Item;
    int Width, Height, DisplayLeft, DisplayHeight;
    bool Keypad;
};

// Tests pick rows by index: 0 is Small, 1 Medium, 2 Large. The sizes follow from a margin of 8
// around the display of 169: 8 + 169 + 8 = 185 wide, 8 + 41 + 8 = 57 high for Small and 8 + 185 +
// 8 = 201 for Medium. In Large the display starts at 144, and 144 + 169 + 8 = 321.
const TSizeCase kSizes[] = {
    {&TfCVMain::SmallClick, &TfCVMain::Small, 185, 57, 8, 41, false},
    {&TfCVMain::MediumClick, &TfCVMain::Medium, 185, 201, 8, 185, false},
    {&TfCVMain::LargeClick, &TfCVMain::Large, 321, 233, 144, 41, true},
};

// Checks everything that a size decides, so a command that moves the display but forgets the
// ticks, a key or a bevel fails here. The display's top and width and the background picture are
// the same in all three sizes.
void ExpectSize(TfCVMain *form, const TSizeCase &size) {
    RECT r;
    GetClientRect(form->Handle(), &r);
    EXPECT_EQ(r.right, size.Width);
    EXPECT_EQ(r.bottom, size.Height);
    EXPECT_EQ(form->StackWindow->Left(), size.DisplayLeft);
    EXPECT_EQ(form->StackWindow->Height(), size.DisplayHeight);
    EXPECT_EQ(form->StackWindow->Top(), 8);
    EXPECT_EQ(form->StackWindow->Width(), 169);
    // Adds up the ticks: exactly one must be set, and the check after it says which one. A command
    // that ticks its own item without clearing the previous one would give 2.
    int checked = 0;
    for (TMenuItem *item : {form->Small, form->Medium, form->Large})
        checked += item->Checked();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE((form->*size.Item)->Checked());
    for (const TKeyPlace &k : kKeyPlaces)
        EXPECT_EQ(dynamic_cast<TControl *>(form->FindComponent(k.Name))->Visible(), size.Keypad) << k.Name;
    EXPECT_EQ(form->Bevel1->Visible(), size.Keypad);
    EXPECT_EQ(form->Bevel2->Visible(), size.Keypad);
    EXPECT_TRUE(form->Image->Visible());
}

TEST_F(MainWindowTest, EachSizeCommandSizesTheWindowWithItsSound) {
    for (const TSizeCase &size : kSizes) {
        // Taken anew for each command, so the check asks for exactly one sound per size change,
        // not one per test.
        int before = Sounds;
        (Form->*size.Command)(nullptr);
        EXPECT_EQ(Sounds, before + 1);
        ExpectSize(Form, size);
    }
}

TEST_F(MainWindowTest, CycleGoesLargeMediumSmallLarge) {
    // A first start is Large, so the first step leads to Medium, the next to Small and the last
    // back to Large.
    const TSizeCase *order[] = {&kSizes[1], &kSizes[0], &kSizes[2]};
    for (const TSizeCase *size : order) {
        int before = Sounds;
        Form->CycleSize();
        EXPECT_EQ(Sounds, before + 1);
        ExpectSize(Form, *size);
    }
    // With nothing ticked the cycle does nothing.
    Form->Large->SetChecked(false);
    // The loop ended at Large, so clearing that tick leaves no size ticked. The cycle takes its
    // starting point from the ticks and has none here, which shows as a missing sound.
    int before = Sounds;
    Form->CycleSize();
    EXPECT_EQ(Sounds, before);
}

TEST_F(MainWindowTest, OnTopToggledTwiceRestoresMarkAndBand) {
    // The tick and the window's real topmost state are checked together after each call, as one
    // could change without the other.
    Form->OnTopClick(nullptr);
    EXPECT_TRUE(Form->OnTop->Checked());
    EXPECT_TRUE(Form->IsTopmost());
    Form->OnTopClick(nullptr);
    EXPECT_FALSE(Form->OnTop->Checked());
    EXPECT_FALSE(Form->IsTopmost());
}

TEST_F(MainWindowTest, AboutScreenShowsItsLinesOneByOne) {
    // Starts from the smallest size so that the about screen has to enlarge the window to 321x233.
    // The tick stays on Small meanwhile, and that is the size to return to afterwards.
    Form->SmallClick(nullptr);
    int before = Sounds;
    Form->AboutClick(nullptr);
    EXPECT_EQ(Sounds, before);
    SIZE c = ClientSize();
    EXPECT_EQ(c.cx, 321);
    EXPECT_EQ(c.cy, 233);
    EXPECT_TRUE(Form->Small->Checked());
    EXPECT_FALSE(Form->StackWindow->Visible());
    EXPECT_FALSE(Form->Zero->Visible());
    EXPECT_FALSE(Form->Bevel1->Visible());
    EXPECT_FALSE(Form->PopupMenu->AutoPopup);
    EXPECT_TRUE(Form->AboutShowing);
    EXPECT_TRUE(Form->AboutTimer->Enabled());

    // The labels visible after each timer step. The lists are cumulative, since a line once shown
    // stays: 2 labels, then 4, then 6.
    const std::vector<std::vector<TLabel *>> shown{
        {Form->AboutL1, Form->AboutL1b},
        {Form->AboutL1, Form->AboutL1b, Form->AboutL2, Form->AboutL2b},
        {Form->AboutL1, Form->AboutL1b, Form->AboutL2, Form->AboutL2b, Form->AboutL3, Form->AboutL3b}};
    for (std::size_t step = 0; step < shown.size(); ++step) {
        EXPECT_EQ(Form->AboutStep, static_cast<int>(step));
        // Calls the timer's handler directly instead of waiting out its interval of 1000. Each
        // call shows one more line with one sound, and the third also stops the timer and sets
        // AboutStep back to 0.
        Form->AboutTimerTimer(nullptr);
        EXPECT_EQ(Sounds, before + static_cast<int>(step) + 1);
        int visible = 0;
        for (TLabel *l : {Form->AboutL1, Form->AboutL1b, Form->AboutL2, Form->AboutL2b, Form->AboutL3, Form->AboutL3b})
            visible += l->Visible();
        // The count together with the loop over the expected labels proves that no other label is
        // visible yet.
        EXPECT_EQ(visible, static_cast<int>(shown[step].size()));
        for (TLabel *l : shown[step])
            EXPECT_TRUE(l->Visible()) << l->Name;
    }
    EXPECT_FALSE(Form->AboutTimer->Enabled());
    EXPECT_EQ(Form->AboutStep, 0);
    EXPECT_EQ(Form->AboutL1->Caption, "Calculator 1.2");
    // The second label of a pair stands 2 to the right of and 2 below the first.
    EXPECT_EQ(Form->AboutL1b->Left(), Form->AboutL1->Left() + 2);
    EXPECT_EQ(Form->AboutL1b->Top(), Form->AboutL1->Top() + 2);
}

// The about screen ends by a click anywhere or by any key, back at the ticked size with
// its sound; the key is not taken as input.
TEST_F(MainWindowTest, AboutScreenEndsByClickOrKey) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key" : "click");
        Form->SmallClick(nullptr);
        Form->AboutClick(nullptr);
        // One step is played first, so that a line is showing and AboutStep is no longer 0.
        // Otherwise the checks that both are reset would pass even if ending the screen reset
        // nothing.
        Form->AboutTimerTimer(nullptr);
        int before = Sounds;
        long double x = X();
        // Both ways would enter a digit if they got through: '7' is a digit key, and the point
        // 200,150 lies where Five stands in the Large layout (192 to 225 across, 128 to 153 down).
        // X and Entering below show that neither did.
        if (byKey)
            Key('7');
        else
            ClickAt(200, 150);
        EXPECT_FALSE(Form->AboutShowing);
        EXPECT_FALSE(Form->AboutTimer->Enabled());
        EXPECT_EQ(Form->AboutStep, 0);
        EXPECT_EQ(Sounds, before + 1);
        ExpectSize(Form, kSizes[0]);
        EXPECT_TRUE(Form->StackWindow->Visible());
        EXPECT_TRUE(Form->PopupMenu->AutoPopup);
        EXPECT_FALSE(Form->AboutL1->Visible());
        EXPECT_EQ(X(), x);
        EXPECT_FALSE(Form->StackWindow->Entering);
    }
}

TEST_F(MainWindowTest, NumLockSwitchesTheFacesAndASecondFunctionSwitchesBack) {
    Click(Form->NumLock);
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 3);
    // TwoFaceButtons gives a pointer to the first of 15 keys, so the range is built with that
    // count. It must change along with the form's array.
    for (TModeButton *key : std::vector<TModeButton *>(Form->TwoFaceButtons(), Form->TwoFaceButtons() + 15))
        EXPECT_EQ(key->CurrentGlyph(), 2) << key->Name;
    // Digits keep the mode; pi (the second face of +/-) is used once.
    Click(Form->Seven);
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 3);
    Click(Form->Neg);
    // The engine's pi is the double value widened to long double. A long double literal has more
    // digits and would fail this exact comparison.
    EXPECT_EQ(X(), static_cast<long double>(3.141592653589793));
    EXPECT_EQ(Form->StackWindow->Stack->Peek(1), 7.0L);
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 1);
    EXPECT_EQ(Form->Neg->CurrentGlyph(), 1);
    // The second face of Subtract steps the size.
    Click(Form->NumLock);
    // From Large the size steps to Medium, as CycleSize does, and the keypad is back on its first
    // faces.
    Click(Form->Subtract);
    EXPECT_TRUE(Form->Medium->Checked());
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 1);
}

TEST_F(MainWindowTest, AnEngineFaultIsReportedAndTheProgramGoesOn) {
    // Stands ready before the keys are clicked, so the box that the fault raises is recorded in
    // Boxes and can be checked.
    TBoxCatcher boxes;
    for (TModeButton *key : {Form->One, Form->Enter, Form->Zero, Form->Divide})
        Click(key);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Floating point division by zero");
    EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
    // The failed division used up the divisor, which LastX keeps as 0, and left the dividend 1 in
    // X. The sum that follows, 1 + 2 = 3, shows that the stack still works.
    EXPECT_EQ(X(), 1.0L);
    EXPECT_EQ(Form->StackWindow->LastX, 0.0L);
    Click(Form->Two);
    Click(Form->Add);
    EXPECT_EQ(X(), 3.0L);

    // In second faces the keypad returns to its first faces after the message.
    Form->StackWindow->PushOver(std::pow(10.0L, 3000.0L));
    Click(Form->NumLock);
    // Sets the pressed look by hand, so that the check for NumLock being up after the fault has
    // something to prove.
    Form->NumLock->SetDown(true);
    // The value pushed, 10^3000, fits an 80-bit long double, whose largest value is about 1.19 *
    // 10^4932; its square, 10^6000, does not.
    Click(Form->Root); // x squared
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[1].Text, "Floating point overflow");
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 1);
    EXPECT_FALSE(Form->NumLock->Down());
    EXPECT_EQ(Form->Root->CurrentGlyph(), 1);
}

// The error box takes the release that would have put the key back up: with the mouse the click
// fails before its release is handled, from the keyboard the key's release goes to the box. After
// the error no key is drawn pressed and none waits for a release.
TEST_F(MainWindowTest, AKeyWhoseOperationFailsIsNotLeftPressed) {
    TBoxCatcher boxes;
    struct Case {
        const char *name;
        std::function<void()> divide;
    } cases[] = {
        {"clicked", [&] { Click(Form->Divide); }},
        {"typed", [&] { SendMessageA(Wnd(), WM_KEYDOWN, VK_DIVIDE, 1); }}, // the release went to the box
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied in each pass, so the count of one box below belongs to this case alone.
        boxes.Boxes.clear();
        for (TModeButton *key : {Form->One, Form->Enter, Form->Zero})
            Click(key);
        c.divide();
        Application->ProcessMessages();
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, "Floating point division by zero");
        // Goes over all mode buttons of the form, not just Divide, so a state left on the wrong
        // key is found as well.
        for (TControl *control : Form->Controls())
            if (auto *key = dynamic_cast<TModeButton *>(control)) {
                EXPECT_FALSE(key->Down()) << key->Name;
                EXPECT_FALSE(key->Tracking()) << key->Name;
            }
        // The form's own record of the capturing control and the capture held in Windows are
        // separate. Either one left behind would send later mouse messages to the wrong place.
        EXPECT_EQ(Form->CaptureControl(), nullptr);
        EXPECT_NE(GetCapture(), Wnd());
        // The next click on the key works as one click.
        Click(Form->Two);
        // The fault left 1 in X, so 2 and one division give 1 / 2 = 0.5.
        Click(Form->Divide);
        EXPECT_EQ(X(), 0.5L);
        EXPECT_FALSE(Form->Divide->Down());
    }
}

TEST_F(MainWindowTest, AFaultWhileTypingEmptiesTheEntryButKeepsItOpen) {
    TBoxCatcher boxes;
    // Digit codes follow kcZero in order, so these two calls type 42.
    Form->StackWindow->SendKey(kcZero + 4);
    Form->StackWindow->SendKey(kcZero + 2);
    try {
        throw Exception("Floating point overflow");
    } catch (...) {
        // Called inside the catch block because std::current_exception gives the exception only
        // while it is being handled. This takes the handler's path for a fault during typing
        // without needing an operation that fails.
        Application->HandleException(Form, std::current_exception());
    }
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_TRUE(Form->StackWindow->Entering);
    EXPECT_EQ(Form->StackWindow->InputDisplay(), "X: 0");
    // Only the entry's text was emptied: the stack still holds 42 until the next digit. That digit
    // then replaces the value instead of lifting it, so X becomes 5 and the second level is 0, not
    // 42.
    EXPECT_EQ(X(), 42.0L);
    Form->StackWindow->SendKey(kcZero + 5);
    EXPECT_EQ(X(), 5.0L);
    EXPECT_EQ(Form->StackWindow->Stack->Peek(1), 0.0L);
}

// Keyboard keys work the keypad keys of the map, with the pressed look while held.
struct TKeyboardCase {
    // A key, whether Shift is held with it, and the X expected after 6 Enter 3 and that key.
    WORD Key;
    bool Shift;
    const char *Typed; // keys before it, as keypad key names separated by spaces
    long double X;
};

TEST_F(MainWindowTest, KeyboardDrivesTheKeypad) {
    // 6 Enter 3 and an operator key of either keyboard.
    const TKeyboardCase cases[] = {
        {VK_ADD, false, "", 9.0L},         {VK_OEM_PLUS, true, "", 9.0L},     {VK_SUBTRACT, false, "", 3.0L},
        {VK_OEM_MINUS, false, "", 3.0L},   {VK_MULTIPLY, false, "", 18.0L},   {'8', true, "", 18.0L},
        {VK_DIVIDE, false, "", 2.0L},      {VK_OEM_2, false, "", 2.0L},       {VK_OEM_PLUS, false, "", 3.0L},
        {VK_OEM_2, true, "", 3.0L},
    };
    // An expected 3 means that the key left X as typed: the unshifted plus key does not add and
    // the shifted slash key does not divide. The others give 6 + 3 = 9, 6 - 3 = 3, 6 * 3 = 18 and
    // 6 / 3 = 2. A subtraction also gives 3, so those rows cannot tell it from a key that does
    // nothing to X.
    for (const TKeyboardCase &c : cases) {
        SCOPED_TRACE(c.Key);
        Key('6');
        Key(VK_RETURN);
        Key(VK_NUMPAD3);
        BYTE state[256];
        GetKeyboardState(state);
        // Sent key messages leave the key state alone, so Shift is written into the thread's
        // table, where 0x80 is the "held" bit. It is cleared again right after the key, or the
        // digits of the next case would arrive shifted.
        state[VK_SHIFT] = c.Shift ? 0x80 : 0;
        SetKeyboardState(state);
        Key(c.Key);
        state[VK_SHIFT] = 0;
        SetKeyboardState(state);
        EXPECT_EQ(X(), c.X);
        Key(VK_DOWN); // drop, so each case starts alike
        Key(VK_DOWN);
    }
}

TEST_F(MainWindowTest, HeldKeysGiveThePressedLookExceptF12AndBackspace) {
    SendMessageA(Wnd(), WM_KEYDOWN, VK_NUMPAD7, 1);
    EXPECT_TRUE(Form->Seven->Down());
    SendMessageA(Wnd(), WM_KEYUP, VK_NUMPAD7, 0xC0000001);
    EXPECT_FALSE(Form->Seven->Down());
    // F12 switches the faces as it goes down, so face 3 shows before the release although the key
    // is not drawn pressed. The full press after it switches back to face 1.
    SendMessageA(Wnd(), WM_KEYDOWN, VK_F12, 1);
    EXPECT_FALSE(Form->NumLock->Down());
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 3);
    SendMessageA(Wnd(), WM_KEYUP, VK_F12, 0xC0000001);
    Key(VK_F12);
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 1);
    SendMessageA(Wnd(), WM_KEYDOWN, VK_BACK, 1);
    // Checked while Backspace is still held, as its release could hide a key that had wrongly gone
    // down.
    for (const TKeyPlace &k : kKeyPlaces)
        EXPECT_FALSE(dynamic_cast<TModeButton *>(Form->FindComponent(k.Name))->Down()) << k.Name;
    SendMessageA(Wnd(), WM_KEYUP, VK_BACK, 0xC0000001);
}


// Every row of the keyboard map: the keypad key a code works and whether it looks pressed.
struct TMapRow {
    WORD Code;
    const char *Key;
    bool PressedLook;
};

// The keys beside the main block work the keypad keys at the same places: Insert, Home and Page Up
// are SIN, COS and TAN, the three below them Ln, Neg and Exp, and the arrows are Exchange over
// Store, PopOff and Recall. Scroll Lock and Pause stand for Inverse and Root. F12 and Num Lock
// share one key, but F12 gives no pressed look.
const TMapRow kMapRows[] = {
    {VK_RETURN, "Enter", true},    {VK_PAUSE, "Root", true},       {VK_PRIOR, "TAN", true},
    {VK_NEXT, "Exp", true},        {VK_END, "Neg", true},          {VK_HOME, "COS", true},
    {VK_LEFT, "Store", true},      {VK_UP, "Exchange", true},      {VK_RIGHT, "Recall", true},
    {VK_DOWN, "PopOff", true},     {VK_INSERT, "SIN", true},       {VK_DELETE, "Ln", true},
    {'0', "Zero", true},           {'5', "Five", true},            {'9', "Nine", true},
    {VK_NUMPAD0, "Zero", true},    {VK_NUMPAD7, "Seven", true},    {VK_NUMPAD9, "Nine", true},
    {VK_MULTIPLY, "Multiply", true}, {VK_ADD, "Add", true},        {VK_SUBTRACT, "Subtract", true},
    {VK_DECIMAL, "Decimal", true}, {VK_DIVIDE, "Divide", true},    {VK_F12, "NumLock", false},
    {VK_NUMLOCK, "NumLock", true}, {VK_SCROLL, "Inverse", true},   {VK_OEM_5, "Log", true},
};

TEST_F(MainWindowTest, KeyboardMapTable) {
    for (const TMapRow &row : kMapRows) {
        SCOPED_TRACE(row.Key);
        TModeButton *key = Form->KeypadKeyFor(row.Code);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->Name, row.Key);
        // Goes through the look's own two methods instead of key messages. The release must leave
        // the key up for F12 as well, which never looked pressed.
        Form->PressKeyButton(row.Code);
        EXPECT_EQ(key->Down(), row.PressedLook);
        Form->ReleaseKeyButton(row.Code);
        EXPECT_FALSE(key->Down());
    }
    // Codes outside the map, and the main-row operator keys before their translation.
    for (WORD code : {WORD('A'), WORD(VK_F1), WORD(VK_OEM_PLUS), WORD(VK_OEM_MINUS), WORD(VK_OEM_2),
                      WORD(VK_OEM_PERIOD), WORD(VK_BACK), WORD(0)}) {
        // A code without a key gives null, and pressing its button must then do nothing; the loop
        // after this one checks that no key went down.
        EXPECT_EQ(Form->KeypadKeyFor(code), nullptr) << code;
        Form->PressKeyButton(code);
    }
    for (const TKeyPlace &k : kKeyPlaces)
        EXPECT_FALSE(dynamic_cast<TModeButton *>(Form->FindComponent(k.Name))->Down()) << k.Name;
}

TEST_F(MainWindowTest, BackspaceEditsTheEntryAndClearsX) {
    Key('1');
    Key('2');
    Key(VK_BACK);
    EXPECT_EQ(Form->StackWindow->InputDisplay(), "X: 1");
    Key(VK_RETURN);
    Key(VK_BACK); // not typing: X becomes 0 with lift off
    // Enter had copied 1 to the second level. With lift off, the 7 replaces the 0 in X, so the
    // second level is still 1; a lift would have put the 0 there.
    EXPECT_EQ(X(), 0.0L);
    Key('7');
    EXPECT_EQ(X(), 7.0L);
    EXPECT_EQ(Form->StackWindow->Stack->Peek(1), 1.0L);
}

// Letters are hexadecimal digits in base 16 and memory quick keys otherwise; main-row 8 and
// 9 only beep in octal.
TEST_F(MainWindowTest, LettersAreDigitsInHexAndQuickKeysOtherwise) {
    // Each value is 11 times its slot number, so a result tells which slot was recalled. Slots 1
    // and 4 share a letter on purpose, and slot 6 has a letter that is also a hexadecimal digit.
    Form->MValue[1] = 11.0L;
    Form->MValue[4] = 44.0L;
    Form->MValue[6] = 66.0L;
    Form->MKey[4] = 'Q';
    Form->MKey[1] = 'Q';
    Form->MKey[6] = 'B';
    Key('Q');
    EXPECT_EQ(X(), 44.0L);
    EXPECT_EQ(Form->StackWindow->Stack->Peek(1), 11.0L); // both slots, the lower first
    Key('B');
    EXPECT_EQ(X(), 66.0L);
    Key('Z'); // no slot has it
    EXPECT_EQ(X(), 66.0L);

    Form->StackWindow->Base = 16;
    Key('B');
    Key('F');
    // In base 16 the digit wins over slot 6's quick key: B and F make one number, 0xBF = 191, and
    // lift the earlier 66 once.
    EXPECT_EQ(X(), 0xBFL);
    EXPECT_EQ(Form->StackWindow->Stack->Peek(1), 66.0L);
    Key('Q'); // still a quick key in base 16
    EXPECT_EQ(X(), 44.0L);

    Form->StackWindow->Base = 8;
    Key(VK_DOWN);
    Key('7');
    Key('8');
    EXPECT_EQ(Form->StackWindow->InputDisplay(), "X: 7");
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = 0x80;
    SetKeyboardState(state);
    Key('8'); // Shift+8 multiplies, but not in octal
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
    // The entry is still open with the same text. A multiplication would have closed it.
    EXPECT_EQ(Form->StackWindow->InputDisplay(), "X: 7");
    Key(VK_NUMPAD8); // the keypad's 8 goes to the engine, which refuses it in octal
    EXPECT_EQ(X(), 7.0L);
}

// Second functions reached from the keyboard, each returning the keypad to first faces.
TEST_F(MainWindowTest, SecondFunctionsFromTheKeyboard) {
    Key(VK_F12);
    Key(VK_SUBTRACT);
    EXPECT_TRUE(Form->Medium->Checked());
    // A second function uses the mode up, which is why F12 is pressed anew before each one.
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 1);
    Key(VK_F12);
    Key(VK_DIVIDE);
    EXPECT_TRUE(Form->OnTop->Checked());
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 1);
    Key(VK_F12);
    Key(VK_RETURN);
    EXPECT_TRUE(Form->AboutShowing);
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 1);
    Key(VK_ESCAPE); // any key ends the about screen
    EXPECT_FALSE(Form->AboutShowing);
    Key('4');
    Key(VK_F12);
    Key(VK_NEXT); // N!
    // 4! = 24, from the second face of Exp, the key that Page Down works.
    EXPECT_EQ(X(), 24.0L);
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 1);
}


// With the keyboard's Num Lock off, the keypad's NumLock key switches the faces once: the
// synthetic Num Lock press that turns the toggle on is not taken as the user's key.
TEST_F(MainWindowTest, NumLockKeySwitchesOnceWhenTheToggleWasOff) {
    BYTE state[256];
    GetKeyboardState(state);
    // Clears just the toggle bit in this thread's table and leaves the "held" bit as it was.
    state[VK_NUMLOCK] &= ~1;
    SetKeyboardState(state);
    Click(Form->NumLock);
    // The synthetic press reaches the queue as input, possibly a little later, so messages are
    // pumped for about 100 ms. Checking at once could miss a second switch, which would bring face
    // 1 back.
    for (int i = 0; i < 5; ++i) {
        Sleep(20);
        Application->ProcessMessages();
    }
    EXPECT_EQ(Form->NumLock->CurrentGlyph(), 3);
    EXPECT_EQ(Form->Log->CurrentGlyph(), 2);
    // No quick key fires for the code-0 event either.
    EXPECT_EQ(X(), 0.0L);
}

// ---- High contrast (the system's answer played in front of SystemParametersInfoA) ----

// The window's client area as a 24-bit bitmap file (for the screenshot that the README shows).
void SaveClient(HWND wnd, const char *path) {
    RECT r;
    GetClientRect(wnd, &r);
    // A positive height makes the rows run bottom-up, the order in which the file stores them, so
    // the bits can be written out as they are.
    BITMAPINFOHEADER info{sizeof info, r.right, r.bottom, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Rows are padded to a multiple of 4 bytes. At 321 pixels, 963 bytes become 964, and 233 rows
    // make 224612 bytes.
    const DWORD stride = (r.right * 3 + 3) & ~3u, size = stride * r.bottom;
    void *bits = nullptr;
    TWindowDc screen(wnd);
    HBITMAP bitmap = CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
    HDC memory = CreateCompatibleDC(screen.get());
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, r.right, r.bottom, screen.get(), 0, 0, SRCCOPY);
    // GDI may still hold the copy in its batch. Flushing it makes the pixels complete before they
    // are read through the pointer.
    GdiFlush();
    // The file starts with the letters BM (0x4D42 in little-endian order), and the pixels follow
    // the two headers of 14 + 40 = 54 bytes.
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof file + sizeof info + size), 0, 0,
                          static_cast<DWORD>(sizeof file + sizeof info)};
    if (FILE *out = std::fopen(path, "wb")) {
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&info, sizeof info, 1, out);
        std::fwrite(bits, size, 1, out);
        std::fclose(out);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// Adds to the main window's tests a played high contrast setting and a way to count the colours
// drawn on the screen.
class HighContrastTest : public MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(highContrast_.Ready()) << "no import of SystemParametersInfoA";
        MainWindowTest::SetUp();
        // Colours reads pixels through the window's device context, so the window has to be shown
        // and painted first.
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        // Switched off while the window still exists, since Set needs its handle; the base class
        // deletes it next.
        Switch(false);
        MainWindowTest::TearDown();
    }
    void Switch(bool on) {
        highContrast_.Set(on, Wnd());
        Application->ProcessMessages();
    }
    // The colours of a client rectangle, and how often each comes.
    std::map<COLORREF, int> Colours(const TRect &r) {
        // Right and bottom edges are left out, so an 8x8 rectangle gives counts that add up to 64.
        std::map<COLORREF, int> seen;
        TWindowDc dc(Wnd());
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                ++seen[GetPixel(dc.get(), x, y)];
        return seen;
    }
    // A member of the fixture, so it is in place before the window is built and outlives it.
    THighContrast highContrast_;
};

// On: keys flat in the button colours with their legend as text, the display in the window colours,
// no background picture; a pressed key in the highlight colours. Off: the pictures come back.
TEST_F(HighContrastTest, KeysAndDisplayInTheSystemColoursAndBack) {
    const TRect seven = Form->Seven->BoundsRect(), display = Form->StackWindow->BoundsRect();
    const std::map<COLORREF, int> before = Colours(seven);
    // Makes the later count of two colours mean something: the picture must differ clearly from
    // the flat drawing.
    ASSERT_GT(before.size(), 4u) << "the key's picture has many colours";

    Switch(true);
    char shot[MAX_PATH];
    // A screenshot is written when this environment variable names a file; without it the call
    // returns 0 and the test just goes on.
    if (GetEnvironmentVariableA("CORVANE_HIGH_CONTRAST_SHOT", shot, sizeof shot))
        SaveClient(Wnd(), shot);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
    std::map<COLORREF, int> flat = Colours(seven);
    // Compared before the map is indexed below, because operator[] adds a missing colour with
    // count 0 and would change the size.
    EXPECT_EQ(flat.size(), 2u) << "only the button face and its text";
    EXPECT_GT(flat[face], 0);
    // The frame of a 33x25 key takes 2 * 33 + 2 * 25 - 4 = 112 pixels, its corners counted once.
    // More than that means a legend was drawn inside it.
    EXPECT_GT(flat[text], 2 * seven.Width() + 2 * seven.Height() - 4) << "the frame and the legend's strokes";
    EXPECT_EQ(Colours(Rect(0, 0, 8, 8)), (std::map<COLORREF, int>{{face, 64}})) << "no background picture";
    const std::map<COLORREF, int> shown = Colours(Rect(display.Left + 3, display.Top + 3, display.Right - 3,
                                                       display.Bottom - 3));
    // The display's font may be smoothed: its edges blend the two colours, the chosen colour is gone.
    const int area = (display.Width() - 6) * (display.Height() - 6);
    // Inside a border of 3 the display has 163 * 35 = 5705 pixels, and over half must be the
    // window colour. The map is const, so count guards at, which throws for a missing colour.
    EXPECT_GT(shown.count(GetSysColor(COLOR_WINDOW)) ? shown.at(GetSysColor(COLOR_WINDOW)) : 0, area / 2);
    EXPECT_GT(shown.count(GetSysColor(COLOR_WINDOWTEXT)), 0u) << "X is written";
    EXPECT_EQ(shown.count(ColorToRGB(TStackWindow::DefaultColor)), 0u);

    Form->Seven->SetDown(true);
    // Read right after SetDown without pumping messages, so the key must have redrawn itself by
    // the time that call returns.
    std::map<COLORREF, int> pressed = Colours(seven);
    EXPECT_GT(pressed[GetSysColor(COLOR_HIGHLIGHT)], 0);
    EXPECT_GT(pressed[GetSysColor(COLOR_HIGHLIGHTTEXT)], 0);
    Form->Seven->SetDown(false);

    // A face switch draws the second legends in the same way.
    Key(VK_F12);
    const std::map<COLORREF, int> options = Colours(Form->Add->BoundsRect());
    EXPECT_EQ(options.size(), 2u);
    // Returns to the first faces, as the comparison at the end is with the picture of Seven taken
    // in that state.
    Key(VK_F12);

    Switch(false);
    // Compares the colours and how often each occurs, not where they lie.
    EXPECT_EQ(Colours(seven), before);
}

} // namespace
