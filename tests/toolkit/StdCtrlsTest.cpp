// The standard controls and the keys of a dialog under Windows: tab order and focus, default and
// cancel buttons, mnemonics, key preview, radio groups, check boxes, edits, panels, the custom
// control that holds the focus, modal forms, and the system's font and colour dialogs.
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "../DialogDriver.h"

#include <gtest/gtest.h>

#include <dlgs.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace dialog_driver;

using Log = std::vector<std::string>;

// The name of the control that has the focus; for a radio group's item, its caption.
std::string FocusName() {
    HWND focus = GetFocus();
    TWinControl *control = FindControl(focus);
    if (!control)
        return "(none)";
    if (!control->Name.empty())
        return control->Name;
    char text[64] = {};
    GetWindowTextA(focus, text, sizeof text);
    return text;
}

HWND ItemWindow(TRadioGroup *group, const char *caption) {
    return FindWindowExA(group->Handle(), nullptr, "Button", caption);
}

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// A form at a fixed place, its controls made with one call each.
class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1010, 10); // the real pointer stays away from the form
        form_ = new TForm(nullptr);
        form_->SetPosition(60, 60);
        form_->SetClientSize(360, 260);
    }
    void TearDown() override {
        delete form_;
        Application->OnException = nullptr;
        Application->ProcessMessages();
    }
    void ShowForm() {
        form_->Show();
        Application->ProcessMessages();
        ASSERT_EQ(GetActiveWindow(), form_->Handle());
    }
    template <typename T> T *Add(TWinControl *parent, const char *name, int left, int top, int width, int height) {
        auto *control = new T(form_);
        control->Name = name;
        control->SetBounds(left, top, width, height);
        control->SetParent(parent);
        return control;
    }
    TButton *AddButton(TWinControl *parent, const char *name, const char *caption, int top) {
        auto *button = Add<TButton>(parent, name, 250, top, 97, 25);
        button->SetCaption(caption);
        button->OnClick = [this](TObject *sender) { log_.push_back(static_cast<TButton *>(sender)->Name); };
        return button;
    }

    TForm *form_ = nullptr;
    Log log_;
};

// ---- Tab order ----

using FocusNavigation = DialogTest;

TEST_F(FocusNavigation, TabAndShiftTabVisitTheTabStopsInTabOrderGoingRound) {
    auto *b2 = AddButton(form_, "B2", "B2", 8); // made first, yet late in the tab order
    auto *b1 = AddButton(form_, "B1", "B1", 40);
    auto *panel = Add<TPanel>(form_, "P", 8, 8, 200, 60);
    auto *e1 = Add<TEdit>(panel, "E1", 8, 8, 80, 21);
    auto *c1 = Add<TCheckBox>(panel, "C1", 100, 8, 80, 17);
    auto *hidden = AddButton(form_, "Hidden", "Hidden", 72);
    auto *off = AddButton(form_, "Off", "Off", 104);
    auto *noStop = AddButton(form_, "NoStop", "NoStop", 136);
    auto *group = Add<TRadioGroup>(form_, "R", 8, 80, 97, 73);
    group->SetItems({"x", "y", "z"});
    group->SetItemIndex(1);
    auto *custom = Add<TCustomControl>(form_, "CC", 8, 170, 40, 20);
    custom->TabStop = true;

    const std::pair<TWinControl *, int> order[] = {{b1, 0}, {panel, 1}, {hidden, 2}, {off, 3}, {noStop, 4},
                                                   {group, 5}, {b2, 6},   {custom, 7}, {c1, 0},  {e1, 1}};
    for (auto [control, tabOrder] : order)
        control->TabOrder = tabOrder;
    hidden->Hide();
    off->SetEnabled(false);
    noStop->TabStop = false;
    ShowForm();
    b1->SetFocus();
    ASSERT_EQ(FocusName(), "B1");

    struct Case {
        const char *name;
        TShiftState shift;
        Log expected;
    } cases[] = {
        {"Tab", 0, {"C1", "E1", "y", "B2", "CC", "B1"}},
        {"Shift+Tab", ssShift, {"CC", "B2", "y", "E1", "C1", "B1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Log visited;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            Press(VK_TAB, c.shift);
            visited.push_back(FocusName());
        }
        EXPECT_EQ(visited, c.expected);
    }

    // A hidden container hides its controls from Tab too.
    panel->Hide();
    Log visited;
    for (int i = 0; i < 4; ++i) {
        Press(VK_TAB);
        visited.push_back(FocusName());
    }
    EXPECT_EQ(visited, (Log{"y", "B2", "CC", "B1"}));
}

TEST(FormFocus, AnActivatedFormFocusesItsActiveControlOrElseItsFirstTabStop) {
    struct Case {
        const char *name;
        bool secondActive; // made the active control before the form shows
        bool hideSecond;
        const char *expected;
    } cases[] = {
        {"no active control", false, false, "First"},
        {"an active control", true, false, "Second"},
        {"a hidden active control", true, true, "First"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetPosition(60, 60);
        form.SetClientSize(200, 120);
        auto add = [&form](const char *name, int top) {
            auto *button = new TButton(&form);
            button->Name = name;
            button->SetCaption(name);
            button->SetBounds(8, top, 80, 25);
            button->SetParent(&form);
            return button;
        };
        add("Off", 8)->SetEnabled(false);
        add("First", 40);
        TButton *second = add("Second", 72);
        if (c.secondActive)
            form.SetActiveControl(second);
        if (c.hideSecond)
            second->Hide();
        form.Show();
        Application->ProcessMessages();
        EXPECT_EQ(FocusName(), c.expected);
        EXPECT_EQ(form.ActiveControl() ? form.ActiveControl()->Name : "(none)", c.expected);
    }
    Application->ProcessMessages();
}

TEST_F(FocusNavigation, TheFormGivesTheFocusBackToTheControlThatHadItWhenActivatedAgain) {
    AddButton(form_, "First", "First", 8);
    auto *check = Add<TCheckBox>(form_, "Check", 8, 8, 80, 17);
    ShowForm();
    check->SetFocus();
    ASSERT_EQ(FocusName(), "Check");

    TForm other(nullptr);
    other.SetPosition(500, 60);
    other.SetClientSize(100, 100);
    other.Show();
    Application->ProcessMessages();
    ASSERT_EQ(GetActiveWindow(), other.Handle());
    SetActiveWindow(form_->Handle());
    Application->ProcessMessages();
    EXPECT_EQ(FocusName(), "Check");
}

// ---- Enter and Escape ----

using DialogKeys = DialogTest;

std::string DefaultLooking(const std::vector<TButton *> &buttons) {
    std::string names;
    for (TButton *b : buttons)
        if ((GetWindowLongA(b->Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            names += b->Name;
    return names;
}

TEST_F(DialogKeys, EnterPressesTheFocusedOrElseTheDefaultButtonAndEscapeTheCancelButton) {
    TButton *ok = AddButton(form_, "OK", "OK", 8);
    ok->Default = true;
    ok->ModalResult = mrOk;
    TButton *cancel = AddButton(form_, "Cancel", "Cancel", 40);
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    TButton *other = AddButton(form_, "Other", "Other", 72);
    other->ModalResult = 7;
    auto *check = Add<TCheckBox>(form_, "Check", 8, 8, 80, 17);
    auto *edit = Add<TEdit>(form_, "Edit", 8, 40, 80, 21);
    ShowForm();
    const std::vector<TButton *> buttons{ok, cancel, other};

    struct Case {
        TWinControl *focus;
        WORD key;
        TShiftState shift;
        Log clicked;
        int result;
        const char *defaultLook;
    } cases[] = {
        {check, VK_RETURN, 0, {"OK"}, mrOk, "OK"},
        {edit, VK_RETURN, 0, {"OK"}, mrOk, "OK"},
        {other, VK_RETURN, 0, {"Other"}, 7, "Other"},
        {cancel, VK_RETURN, 0, {"Cancel"}, mrCancel, "Cancel"},
        {check, VK_ESCAPE, 0, {"Cancel"}, mrCancel, "OK"},
        {ok, VK_ESCAPE, 0, {"Cancel"}, mrCancel, "OK"},
        {check, VK_RETURN, ssCtrl, {}, mrNone, "OK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus->Name << " key " << c.key << " shift " << c.shift);
        log_.clear();
        form_->ModalResult = mrNone;
        c.focus->SetFocus();
        EXPECT_EQ(DefaultLooking(buttons), c.defaultLook);
        Press(c.key, c.shift);
        EXPECT_EQ(log_, c.clicked);
        EXPECT_EQ(form_->ModalResult, c.result);
    }

    // A default button that cannot be pressed is not pressed by Enter either.
    ok->SetEnabled(false);
    log_.clear();
    form_->ModalResult = mrNone;
    check->SetFocus();
    Press(VK_RETURN);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(form_->ModalResult, mrNone);
}

// ---- Key preview ----

using KeyPreview = DialogTest;

TEST_F(KeyPreview, TheFormSeesTheKeyFirstAndAHandlerThatClearsItStopsIt) {
    auto *slot = Add<TCustomControl>(form_, "Slot", 8, 8, 100, 25);
    slot->OnKeyDown = [this](TObject *, WORD &key, TShiftState) { log_.push_back("slot " + std::to_string(key)); };
    TButton *ok = AddButton(form_, "OK", "OK", 8);
    ok->Default = true;
    form_->OnKeyDown = [this](TObject *, WORD &key, TShiftState) {
        log_.push_back("form " + std::to_string(key));
        if (key == 'Q' || key == VK_RETURN)
            key = 0;
        else if (key == 'W')
            key = 'E';
    };
    ShowForm();
    slot->SetFocus();

    struct Case {
        bool preview;
        WORD key;
        Log expected;
    } cases[] = {
        {true, 'A', {"form 65", "slot 65"}},
        {true, 'Q', {"form 81"}},
        {true, 'W', {"form 87", "slot 69"}}, // the control sees the key as the form left it
        {true, VK_RETURN, {"form 13"}},      // not even the default button
        {false, 'Q', {"slot 81"}},
        {false, VK_RETURN, {"OK"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.preview ? "preview " : "no preview ") << c.key);
        form_->KeyPreview = c.preview;
        log_.clear();
        Press(c.key);
        EXPECT_EQ(log_, c.expected);
    }
}

// ---- Mnemonics ----

using Mnemonics = DialogTest;

TEST_F(Mnemonics, AltAndTheUnderlinedLetterPressOrChooseTheControlTheLetterAloneOnlyOutsideAnEdit) {
    AddButton(form_, "Font", "&Font", 8);
    AddButton(form_, "Color", "&Color", 40);
    AddButton(form_, "Amp", "A&&B", 72); // "&&" underlines nothing
    auto *check = Add<TCheckBox>(form_, "Background", 8, 8, 97, 17);
    check->SetCaption("&Background");
    check->OnClick = [this](TObject *) { log_.push_back("Background clicked"); };
    auto *group = Add<TRadioGroup>(form_, "Base", 8, 100, 97, 73);
    group->SetItems({"&Octal", "&Decimal", "&Hexidecimal"});
    group->SetItemIndex(0);
    group->OnClick = [this, group](TObject *) { log_.push_back("Base " + std::to_string(group->ItemIndex())); };
    auto *edit = Add<TEdit>(form_, "Edit", 8, 40, 80, 21);
    auto *plain = AddButton(form_, "Plain", "Plain", 104);
    ShowForm();

    struct Case {
        TWinControl *focus;
        WORD key;
        TShiftState shift;
        Log expected;
        const char *focusAfter;
    } cases[] = {
        {plain, 'F', ssAlt, {"Font"}, "Plain"}, // a push button is pressed where the focus is
        {plain, 'C', 0, {"Color"}, "Plain"},
        {plain, 'C', ssShift, {"Color"}, "Plain"},
        {plain, 'B', ssAlt, {"Background clicked"}, "Background"}, // a check box is focused and turned
        {plain, 'D', ssAlt, {"Base 1"}, "&Decimal"},
        {plain, 'H', 0, {"Base 2"}, "&Hexidecimal"},
        {edit, 'F', 0, {}, "Edit"}, // the edit takes its letters
        {edit, 'F', ssAlt, {"Font"}, "Edit"},
        {plain, 'F', ssCtrl, {}, "Plain"},
        {plain, 'A', ssAlt, {}, "Plain"},
        {plain, 'Z', 0, {}, "Plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus->Name << " key " << static_cast<char>(c.key) << " shift "
                                        << c.shift);
        log_.clear();
        c.focus->SetFocus();
        const bool wasChecked = check->Checked();
        Press(c.key, c.shift);
        EXPECT_EQ(log_, c.expected);
        EXPECT_EQ(FocusName(), c.focusAfter);
        const bool turned = !c.expected.empty() && c.expected[0] == "Background clicked";
        EXPECT_EQ(check->Checked(), turned ? !wasChecked : wasChecked);
        EXPECT_EQ(IsChecked(check->Handle()), check->Checked());
    }
}

// ---- Radio groups ----

using RadioGroup = DialogTest;

TEST_F(RadioGroup, ArrowKeysAndClicksChooseAnItemAndSettingItemIndexFiresNoClick) {
    auto *group = Add<TRadioGroup>(form_, "Angles", 8, 8, 97, 73);
    group->SetCaption("Angles");
    group->SetItems({"Degrees", "Radians", "Gradients"});
    group->SetItemIndex(0);
    group->OnClick = [this, group](TObject *) { log_.push_back(std::to_string(group->ItemIndex())); };
    AddButton(form_, "After", "After", 8);
    ShowForm();
    const HWND items[] = {ItemWindow(group, "Degrees"), ItemWindow(group, "Radians"), ItemWindow(group, "Gradients")};
    for (HWND item : items)
        ASSERT_NE(item, nullptr);
    auto checks = [&] {
        std::string marks;
        for (HWND item : items)
            marks += IsChecked(item) ? 'x' : '-';
        return marks;
    };
    auto click = [](HWND item) {
        SendMessageA(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageA(item, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    };
    SetFocus(items[0]);

    struct Step {
        const char *name;
        std::function<void()> act;
        int index;
        const char *marks;
        Log clicks;
        const char *focus;
    } steps[] = {
        {"Down", [] { Press(VK_DOWN); }, 1, "-x-", {"1"}, "Radians"},
        {"Right", [] { Press(VK_RIGHT); }, 2, "--x", {"2"}, "Gradients"},
        {"Down at the end", [] { Press(VK_DOWN); }, 0, "x--", {"0"}, "Degrees"},
        {"Up at the start", [] { Press(VK_UP); }, 2, "--x", {"2"}, "Gradients"},
        {"Left", [] { Press(VK_LEFT); }, 1, "-x-", {"1"}, "Radians"},
        {"ItemIndex set", [&] { group->SetItemIndex(2); }, 2, "--x", {}, "Radians"},
        {"ItemIndex out of range", [&] { group->SetItemIndex(3); }, -1, "---", {}, "Radians"},
        {"click", [&] { click(items[0]); }, 0, "x--", {"0"}, "Degrees"},
        {"click on the selected item", [&] { click(items[0]); }, 0, "x--", {}, "Degrees"},
        {"Tab leaves the group", [] { Press(VK_TAB); }, 0, "x--", {}, "After"},
        {"Shift+Tab enters it at the selected item", [] { Press(VK_TAB, ssShift); }, 0, "x--", {}, "Degrees"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        log_.clear();
        s.act();
        EXPECT_EQ(group->ItemIndex(), s.index);
        EXPECT_EQ(checks(), s.marks);
        EXPECT_EQ(log_, s.clicks);
        EXPECT_EQ(FocusName(), s.focus);
    }
}

TEST_F(RadioGroup, ItemsFillTheColumnsTopToBottomBelowTheCaptionEvenlySpaced) {
    struct Case {
        int count, columns;
        int rows;
    } cases[] = {{3, 1, 3}, {4, 1, 4}, {5, 2, 3}, {4, 3, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items in " << c.columns << " columns");
        auto *group = Add<TRadioGroup>(form_, "G", 8, 8, 197, 97);
        group->SetCaption("Group");
        std::vector<std::string> items;
        for (int i = 0; i < c.count; ++i)
            items.push_back("Item" + std::to_string(i));
        group->SetColumns(c.columns);
        group->SetItems(items);
        std::vector<RECT> rects;
        for (const std::string &item : items) {
            HWND wnd = ItemWindow(group, item.c_str());
            ASSERT_NE(wnd, nullptr);
            RECT r;
            GetWindowRect(wnd, &r);
            MapWindowPoints(nullptr, group->Handle(), reinterpret_cast<POINT *>(&r), 2);
            rects.push_back(r);
        }
        TEXTMETRICA metrics{};
        {
            TGdiHandle<HFONT> font(CreateFontHandle(group->Font));
            TWindowDc dc(nullptr);
            TSelection selected(dc.get(), font.get());
            GetTextMetricsA(dc.get(), &metrics);
        }
        const int rowHeight = rects[1].top - rects[0].top;
        EXPECT_GT(rowHeight, metrics.tmHeight);
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(items[static_cast<std::size_t>(i)]);
            const RECT &r = rects[static_cast<std::size_t>(i)];
            const int column = i / c.rows, row = i % c.rows;
            EXPECT_EQ(r.top, rects[0].top + row * rowHeight);               // rows evenly spaced
            EXPECT_EQ(r.left, rects[0].left + column * (r.right - r.left)); // columns side by side
            EXPECT_GE(r.top, metrics.tmHeight);                             // below the caption
            EXPECT_LE(r.bottom, 97);
            EXPECT_GE(r.left, 2);
            EXPECT_LE(r.right, 197);
        }
        delete group;
    }
}

// ---- Check boxes and edits ----

using CheckBox = DialogTest;

TEST_F(CheckBox, CheckedFollowsTheUsersClicksAndSpaceAndSettingItFiresNoClick) {
    auto *check = Add<TCheckBox>(form_, "Fixed", 8, 8, 80, 17);
    check->SetCaption("Fixed");
    check->SetChecked(true); // before the window exists
    check->OnClick = [this, check](TObject *) { log_.push_back(check->Checked() ? "on" : "off"); };
    ShowForm();
    const HWND wnd = check->Handle();
    char caption[32] = {};
    GetWindowTextA(wnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Fixed");
    check->SetFocus();

    struct Step {
        const char *name;
        std::function<void()> act;
        bool checked;
        Log clicks;
    } steps[] = {
        {"as set", [] {}, true, {}},
        {"click", [&] { SendMessageA(wnd, BM_CLICK, 0, 0); }, false, {"off"}},
        {"Space", [] { Press(VK_SPACE); }, true, {"on"}},
        {"set by the program", [&] { check->SetChecked(false); }, false, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        log_.clear();
        s.act();
        EXPECT_EQ(check->Checked(), s.checked);
        EXPECT_EQ(IsChecked(wnd), s.checked);
        EXPECT_EQ(log_, s.clicks);
    }
}

using Edit = DialogTest;

TEST_F(Edit, TextRoundTripsTypingIsLimitedByMaxLengthAndTabSelectsTheWholeText) {
    TButton *ok = AddButton(form_, "OK", "OK", 8); // before the edits in the tab order
    auto *edit = Add<TEdit>(form_, "Odecs", 8, 8, 57, 21);
    edit->SetText("12"); // before the window exists
    auto *limited = Add<TEdit>(form_, "Limited", 8, 40, 57, 21);
    limited->SetMaxLength(3);
    ShowForm();
    auto windowText = [](TEdit *e) {
        char text[64] = {};
        GetWindowTextA(e->Handle(), text, sizeof text);
        return std::string(text);
    };
    auto type = [](TEdit *e, const char *text) {
        e->SetFocus();
        SendMessageA(e->Handle(), EM_SETSEL, 0, -1);
        for (const char *p = text; *p; ++p)
            SendMessageA(e->Handle(), WM_CHAR, static_cast<unsigned char>(*p), 1);
    };
    EXPECT_EQ(windowText(edit), "12");
    EXPECT_EQ(edit->Text(), "12");
    edit->SetText("-3");
    EXPECT_EQ(windowText(edit), "-3");

    struct Case {
        TEdit *edit;
        const char *typed;
        const char *text;
    } cases[] = {{edit, "12a", "12a"}, {edit, "", ""}, {limited, "12345", "123"}, {limited, "9", "9"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.edit->Name << " typed " << c.typed);
        type(c.edit, c.typed);
        if (*c.typed == '\0')
            SendMessageA(c.edit->Handle(), WM_CHAR, VK_BACK, 1);
        EXPECT_EQ(c.edit->Text(), c.text);
    }

    // Tab into an edit selects its whole text, so that typing replaces it.
    edit->SetText("1234");
    SendMessageA(edit->Handle(), EM_SETSEL, 1, 2);
    ok->SetFocus();
    Press(VK_TAB);
    ASSERT_EQ(FocusName(), "Odecs");
    DWORD start = 0, end = 0;
    SendMessageA(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
}

// ---- Panels ----

using Panel = DialogTest;

TEST_F(Panel, BevelsFrameTheColourOnePixelEach) {
    const COLORREF shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight), fill = RGB(0, 160, 80);
    struct Probe {
        int x, y;
        COLORREF expected;
    };
    struct Case {
        const char *name;
        TBevelCut inner, outer;
        std::vector<Probe> probes;
    } cases[] = {
        {"lowered outer, raised inner",
         TBevelCut::bvRaised,
         TBevelCut::bvLowered,
         {{0, 0, shadow}, {40, 0, shadow}, {0, 20, shadow}, {79, 20, light}, {40, 39, light}, {79, 39, light}, //
          {1, 1, light}, {40, 1, light}, {1, 20, light}, {78, 20, shadow}, {40, 38, shadow},                  //
          {2, 2, fill}, {40, 20, fill}, {77, 37, fill}}},
        {"raised outer only",
         TBevelCut::bvNone,
         TBevelCut::bvRaised,
         {{0, 0, light}, {0, 20, light}, {79, 20, shadow}, {40, 39, shadow}, {1, 1, fill}, {78, 38, fill}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *panel = Add<TPanel>(form_, "Panel", 20, 20, 80, 40);
        panel->BevelInner = c.inner;
        panel->BevelOuter = c.outer;
        panel->Color = static_cast<TColor>(fill);
        ShowForm();
        UpdateWindow(panel->Handle());
        TWindowDc dc(panel->Handle());
        for (const Probe &p : c.probes)
            EXPECT_EQ(GetPixel(dc.get(), p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
        delete panel;
    }
}

// ---- The custom control ----

// A custom control that writes what reaches it into a log, and takes the focus when clicked.
class TSlot : public TCustomControl {
public:
    TSlot(TComponent *owner, Log &log) : TCustomControl(owner), log_(log) {}
    bool TakeFocusOnClick = false;
    void Click() override {
        TCustomControl::Click();
        if (TakeFocusOnClick)
            SetFocus();
    }

protected:
    void DoEnter() override {
        log_.push_back(Name + " DoEnter");
        TCustomControl::DoEnter();
    }

private:
    Log &log_;
};

using CustomControl = DialogTest;

TEST_F(CustomControl, FocusEventsKeysClicksAndDoubleClicks) {
    auto slot = [this](const char *name, int top) {
        auto *s = new TSlot(form_, log_);
        s->Name = name;
        s->SetBounds(8, top, 185, 25);
        s->TabStop = true;
        s->SetParent(form_);
        s->OnEnter = [this](TObject *o) { log_.push_back(static_cast<TSlot *>(o)->Name + " enter"); };
        s->OnExit = [this](TObject *o) { log_.push_back(static_cast<TSlot *>(o)->Name + " exit"); };
        s->OnClick = [this](TObject *o) { log_.push_back(static_cast<TSlot *>(o)->Name + " click"); };
        s->OnDblClick = [this](TObject *o) { log_.push_back(static_cast<TSlot *>(o)->Name + " dblclick"); };
        s->OnKeyDown = [this](TObject *o, WORD &key, TShiftState) {
            log_.push_back(static_cast<TSlot *>(o)->Name + " key " + std::to_string(key));
        };
        return s;
    };
    TSlot *a = slot("A", 8);
    TSlot *b = slot("B", 40);
    ShowForm();
    EXPECT_EQ(FocusName(), "A"); // the first tab stop
    const HWND aWnd = a->Handle();
    auto clickA = [aWnd] {
        SendMessageA(aWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        SendMessageA(aWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    };

    struct Step {
        const char *name;
        std::function<void()> act;
        Log expected;
        const char *focus;
    } steps[] = {
        {"SetFocus", [&] { b->SetFocus(); }, {"A exit", "B DoEnter", "B enter"}, "B"},
        {"Tab", [] { Press(VK_TAB); }, {"B exit", "A DoEnter", "A enter"}, "A"},
        {"arrow keys stay with the control", [] { Press(VK_DOWN); }, {"A key 40"}, "A"},
        {"letters too", [] { Press('Q', ssShift); }, {"A key 81"}, "A"},
        {"Shift+Tab", [] { Press(VK_TAB, ssShift); }, {"A exit", "B DoEnter", "B enter"}, "B"},
        {"a click leaves the focus", clickA, {"A click"}, "B"},
        {"a double-click",
         [&] {
             clickA();
             SendMessageA(aWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
             SendMessageA(aWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
         },
         {"A click", "A dblclick"},
         "B"},
        {"a click that takes the focus",
         [&] {
             a->TakeFocusOnClick = true;
             clickA();
         },
         {"A click", "B exit", "A DoEnter", "A enter"},
         "A"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        log_.clear();
        s.act();
        EXPECT_EQ(log_, s.expected);
        EXPECT_EQ(FocusName(), s.focus);
        EXPECT_EQ(a->Focused(), std::string(s.focus) == "A");
        EXPECT_EQ(b->Focused(), std::string(s.focus) == "B");
    }
}

TEST_F(CustomControl, TheCanvasDrawsOnTheControlOutsideAPaintThroughALock) {
    auto *control = Add<TCustomControl>(form_, "C", 30, 30, 50, 20);
    {
        TCanvasLock lock(control); // no window yet: nothing to draw on
        EXPECT_FALSE(lock.Ok());
    }
    ShowForm();
    {
        TCanvasLock lock(control);
        ASSERT_TRUE(lock.Ok());
        control->Canvas()->Brush.Color = 0x0000FF;
        control->Canvas()->FillRect(Rect(0, 0, 10, 10));
    }
    EXPECT_EQ(control->Canvas()->Handle(), nullptr);
    TWindowDc dc(control->Handle());
    EXPECT_EQ(GetPixel(dc.get(), 9, 9), RGB(255, 0, 0));
    TWindowDc formDc(form_->Handle());
    EXPECT_EQ(GetPixel(formDc.get(), 39, 39), RGB(255, 0, 0)); // the control's own origin
}

// ---- Errors out of a standard control's handlers ----

using StdControlErrors = DialogTest;

TEST_F(StdControlErrors, AThrowingHandlerReachesOnExceptionAndTheControlGoesOn) {
    Log messages;
    Application->OnException = [&](TObject *, const Exception &e) { messages.push_back(e.Message); };
    TButton *button = AddButton(form_, "Go", "Go", 8);
    auto *edit = Add<TEdit>(form_, "Edit", 8, 8, 80, 21);
    ShowForm();
    button->OnClick = [](TObject *) { throw Exception("'12a' is not a valid integer value"); };
    edit->OnEnter = [](TObject *) { throw Exception("entered"); };

    struct Case {
        const char *name;
        std::function<void()> act;
        const char *message;
        const char *focus;
    } cases[] = {
        {"a button's click", [&] { SendMessageA(button->Handle(), BM_CLICK, 0, 0); },
         "'12a' is not a valid integer value", "Go"},
        {"an edit getting the focus", [&] { edit->SetFocus(); }, "entered", "Edit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.act();
        EXPECT_EQ(messages, Log{c.message});
        EXPECT_EQ(FocusName(), c.focus);
    }
    button->OnClick = [this](TObject *) { log_.push_back("clicked"); };
    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(log_, Log{"clicked"});
}

// ---- Modal forms ----

TEST(ShowModal, TheDialogKeysAndTheButtonsEndTheLoopWithTheirResult) {
    struct Case {
        const char *name;
        bool cancelButton;
        std::function<void()> act;
        int result;
    } cases[] = {
        {"Enter", true, [] { Press(VK_RETURN); }, mrOk},
        {"Escape", true, [] { Press(VK_ESCAPE); }, mrCancel},
        {"Escape without a cancel button", false, [] { Press(VK_ESCAPE); }, mrCancel},
        {"Alt and a button's letter", true, [] { Press('R', ssAlt); }, 7},
        {"the close box", true, [] { SendMessageA(GetActiveWindow(), WM_CLOSE, 0, 0); }, mrCancel},
        {"a key that closes nothing", true, [] { Press('X'); }, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetPosition(60, 60);
        form.SetClientSize(200, 120);
        auto add = [&form](const char *caption, int top, int result) {
            auto *button = new TButton(&form);
            button->SetCaption(caption);
            button->SetBounds(8, top, 80, 25);
            button->ModalResult = result;
            button->SetParent(&form);
            return button;
        };
        TButton *ok = add("OK", 8, mrOk);
        ok->Default = true;
        if (c.cancelButton)
            add("Cancel", 40, mrCancel)->Cancel = true;
        add("&Retry", 72, 7);
        auto *check = new TCheckBox(&form);
        check->Name = "Check";
        check->SetBounds(100, 8, 80, 17);
        check->SetParent(&form);
        form.SetActiveControl(check);
        std::string focusInside;
        EXPECT_EQ(RunModal(&form,
                           [&] {
                               focusInside = FocusName();
                               c.act();
                           }),
                  c.result);
        EXPECT_EQ(focusInside, "Check");
        EXPECT_FALSE(IsWindowVisible(form.Handle()));
    }
}

// A modal form without a control that takes the focus gets the dialog keys after its key events.
TEST(ShowModal, AFormThatHoldsTheFocusItselfClosesOnEscapeAfterItsKeyEvent) {
    struct Case {
        const char *name;
        bool clearEscape;
        int result;
    } cases[] = {{"Escape", false, mrCancel}, {"Escape cleared by the key event", true, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetPosition(60, 60);
        form.SetClientSize(200, 120);
        Log keys;
        form.OnKeyDown = [&](TObject *, WORD &key, TShiftState) {
            keys.push_back(std::to_string(key) + (form.ModalResult == mrNone ? " open" : " closed"));
            if (c.clearEscape)
                key = 0;
        };
        EXPECT_EQ(RunModal(&form, [] { Press(VK_ESCAPE); }), c.result);
        EXPECT_EQ(keys, Log{"27 open"});
    }
}

// ---- The font and colour dialogs ----

std::string ItemText(HWND dialog, int id) {
    char text[LF_FACESIZE + 16] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool Shown(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item && IsWindowVisible(item);
}

TEST(FontDialog, OpensOnTheFontWithinTheSizeLimitAndWritesTheChoiceBackOnlyOnOk) {
    TFont start;
    start.Name = "Tahoma";
    start.SetSize(12);
    start.Color = RGB(128, 0, 0);
    start.Italic = true;

    struct Seen {
        std::string face, size;
        int largestSize = 0;
        bool effects = false, italicStyle = false;
    };
    struct Case {
        const char *name;
        TFontDialogOptions options;
        bool ok, strikeOut; // the user's choice
        bool executed;
        bool effectsShown;
        int largestSize;
    } cases[] = {
        {"OK with strike-out", fdEffects | fdLimitSize, true, true, true, true, 14},
        {"Cancel after strike-out", fdEffects | fdLimitSize, false, true, false, true, 14},
        {"OK, no effects, no limit", 0, true, false, true, false, 72},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFontDialog dialog(nullptr);
        dialog.Font = start;
        dialog.Options = c.options;
        dialog.MaxFontSize = 14;
        Seen seen;
        TDialogHook hook([&](HWND box) {
            seen.face = ItemText(box, cmb1);
            seen.size = ItemText(box, cmb3);
            seen.effects = Shown(box, chx1) && Shown(box, chx2) && Shown(box, cmb4);
            HWND sizes = GetDlgItem(box, cmb3);
            const int count = static_cast<int>(SendMessageA(sizes, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[16] = {};
                SendMessageA(sizes, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                seen.largestSize = std::max(seen.largestSize, std::atoi(text));
            }
            if (c.strikeOut) { // as a click on the box would
                CheckDlgButton(box, chx1, BST_CHECKED);
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(chx1, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(box, chx1)));
            }
            PostMessageA(box, WM_COMMAND, c.ok ? IDOK : IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.Execute(), c.executed);
        EXPECT_EQ(hook.Seen, 1);
        EXPECT_EQ(seen.face, "Tahoma");
        EXPECT_EQ(seen.size, "12");
        EXPECT_EQ(seen.effects, c.effectsShown);
        EXPECT_EQ(seen.largestSize, c.largestSize);

        TFont expected = start;
        if (c.executed)
            expected.StrikeOut = c.strikeOut;
        EXPECT_EQ(dialog.Font.Name, expected.Name);
        EXPECT_EQ(dialog.Font.Height, expected.Height);
        EXPECT_EQ(dialog.Font.Color, expected.Color);
        EXPECT_EQ(dialog.Font.Italic, expected.Italic);
        EXPECT_EQ(dialog.Font.Bold, expected.Bold);
        EXPECT_EQ(dialog.Font.StrikeOut, expected.StrikeOut);
        EXPECT_EQ(dialog.Font.Underline, expected.Underline);
    }
}

TEST(ColorDialog, OpensOnTheColourAndWritesTheChoiceBackOnlyOnOk) {
    struct Case {
        const char *name;
        TColor start;
        const char *red; // typed into the dialog's red value, or null
        bool ok;
        bool executed;
        TColor result;
    } cases[] = {
        {"OK", 0xBF9A7B, nullptr, true, true, 0xBF9A7B},
        {"a system colour comes back as its RGB", clBtnFace, nullptr, true, true,
         static_cast<TColor>(ColorToRGB(clBtnFace))},
        {"a new red, OK", 0xBF9A7B, "10", true, true, 0xBF9A0A},
        {"a new red, Cancel", 0xBF9A7B, "10", false, false, 0xBF9A7B},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TColorDialog dialog(nullptr);
        dialog.Color = c.start;
        TDialogHook hook([&](HWND box) {
            if (c.red)
                SetDlgItemTextA(box, 706, c.red); // the red value
            PostMessageA(box, WM_COMMAND, c.ok ? IDOK : IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.Execute(), c.executed);
        EXPECT_EQ(hook.Seen, 1);
        EXPECT_EQ(dialog.Color, c.result);
    }
}

} // namespace
