// The settings in the registry, the tray icon and closing, and the clipboard, as the main
// window meets them at start, while running and at exit.
#include "../../mainwindow/CVMain.h"
#include "../../toolkit/Clipboard.h"
#include "../../toolkit/Registry.h"
#include "../BoxCatcher.h"
#include "TrayIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey); }
    void TearDown() override {
        Stop();
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
    }

    TfCVMain *Start() {
        Form = new TfCVMain(Application);
        Form->PlayProgramSound = [] {};
        Application->ProcessMessages();
        return Form;
    }
    void Stop() {
        delete Form;
        Form = nullptr;
        Application->ProcessMessages();
    }

    // Direct access to the stored values.
    TRegistry &Reg() {
        reg_.OpenKey(SettingsKey, true);
        return reg_;
    }
    void Raw(const char *name, DWORD type, const void *data, DWORD size) {
        HKEY key;
        RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE *>(data), size);
        RegCloseKey(key);
    }
    DWORD TypeOf(const char *name) {
        HKEY key;
        DWORD type = REG_NONE;
        RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key);
        RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr);
        RegCloseKey(key);
        return type;
    }

    TfCVMain *Form = nullptr;
    TRegistry reg_;
};

TEST_F(SettingsTest, TheStackAndMemorySurviveARestart) {
    Start();
    const long double levels[10] = {1.0L / 3.0L, 2, 3, 4, 5, 6, 7, 8, 9, -10}; // X first
    for (int d = 9; d >= 0; --d)
        Form->StackWindow->Stack->Push(levels[d]);
    Form->MValue[0] = 2.5L;
    Form->MValue[8] = -1e300L;
    Form->MKey[0] = 'Q';
    Form->StackWindow->Base = 16;
    Form->StackWindow->Decs = 7;
    Form->StackWindow->SetAngles(0);
    Form->OnTopClick(nullptr);
    Form->MediumClick(nullptr);
    Stop();

    EXPECT_EQ(Reg().ReadFloat("Stack0"), static_cast<double>(1.0L / 3.0L));
    EXPECT_EQ(Reg().ReadFloat("Stack9"), -10.0);
    EXPECT_EQ(TypeOf("Stack0"), static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(TypeOf("Base"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(TypeOf("FontName"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(Reg().ReadString("FontName"), "OCR A Extended");

    Start();
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(Form->StackWindow->Stack->Peek(d), d == 0 ? static_cast<long double>(static_cast<double>(levels[0]))
                                                            : levels[d])
            << d;
    EXPECT_NE(Form->StackWindow->Stack->Peek(0), 1.0L / 3.0L); // came back rounded to double
    EXPECT_EQ(Form->MValue[0], 2.5L);
    EXPECT_EQ(Form->MValue[8], static_cast<long double>(-1e300));
    EXPECT_EQ(Form->MKey[0], 'Q');
    EXPECT_EQ(Form->StackWindow->Base, 16);
    EXPECT_EQ(Form->StackWindow->Decs, 7);
    EXPECT_EQ(Form->StackWindow->Angles, 0);
    EXPECT_TRUE(Form->OnTop->Checked());
    EXPECT_TRUE(Form->IsTopmost());
    EXPECT_TRUE(Form->Medium->Checked());
    RECT r;
    GetClientRect(Form->Handle(), &r);
    EXPECT_EQ(r.bottom, 201);
}

struct TSizeRule {
    int Small, Medium, Large; // -1: missing
    const char *Shown;
    int ClientHeight;
};

TEST_F(SettingsTest, StoredSizesFollowTheRadioGroup) {
    const TSizeRule rules[] = {
        {1, 1, -1, "Large", 233}, // a missing Large counts as ticked, and is read last
        {1, 1, 0, "Medium", 201},
        {0, 0, 0, "Large", 233},
        {1, 0, 0, "Small", 57},
        {-1, -1, -1, "Large", 233},
    };
    for (const TSizeRule &rule : rules) {
        SCOPED_TRACE(rule.Shown);
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
        int values[3] = {rule.Small, rule.Medium, rule.Large};
        const char *names[3] = {"Small", "Medium", "Large"};
        for (int i = 0; i < 3; ++i)
            if (values[i] >= 0)
                Raw(names[i], REG_DWORD, &values[i], 4);
        Start();
        RECT r;
        GetClientRect(Form->Handle(), &r);
        EXPECT_EQ(r.bottom, rule.ClientHeight);
        Stop();
    }
}

TEST_F(SettingsTest, QuickKeysKeepTheirLowEightBits) {
    int mkey = 321;
    Raw("MKey1", REG_DWORD, &mkey, 4);
    Start();
    EXPECT_EQ(Form->MKey[0], 65);
}

// A value of the wrong type or size is reported with its name, takes its default, and is
// written correctly at exit.
TEST_F(SettingsTest, BadlyTypedValuesAreReportedAndRepaired) {
    Raw("Left", REG_SZ, "12", 3);
    const char four[4] = {1, 2, 3, 4};
    Raw("Stack0", REG_BINARY, four, 4);
    const char sixteen[16] = {};
    Raw("Stack1", REG_BINARY, sixteen, 16);
    int decs = 6;
    Raw("Decs", REG_DWORD, &decs, 4);
    {
        TBoxCatcher boxes;
        Start();
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].find("Invalid data type for 'Left'"), std::string::npos) << boxes.Texts()[0];
        EXPECT_NE(boxes.Texts()[0].find("Invalid data type for 'Stack0'"), std::string::npos);
        EXPECT_NE(boxes.Texts()[0].find("Failed to get data for 'Stack1'"), std::string::npos);
    }
    RECT w;
    GetWindowRect(Form->Handle(), &w);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(Form->StackWindow->Decs, 6); // the good values still load
    EXPECT_EQ(Form->StackWindow->Stack->Peek(0), 0.0L);
    Stop();
    EXPECT_EQ(TypeOf("Left"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(TypeOf("Stack0"), static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(Reg().ReadFloat("Stack1"), 0.0);
    TBoxCatcher boxes;
    Start();
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(SettingsTest, AWindowOutsideEveryMonitorComesBackToTheCorner) {
    int offscreen = 30000, top = 40;
    Raw("Left", REG_DWORD, &offscreen, 4);
    Raw("Top", REG_DWORD, &top, 4);
    Start();
    RECT w;
    GetWindowRect(Form->Handle(), &w);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.top, 0);
    Stop();
    int left = 100;
    Raw("Left", REG_DWORD, &left, 4);
    Raw("Top", REG_DWORD, &top, 4);
    Start();
    GetWindowRect(Form->Handle(), &w);
    EXPECT_EQ(w.left, 100);
    EXPECT_EQ(w.top, 40);
}

TEST_F(SettingsTest, ValuesBeyondADoubleAreSavedAsInfinities) {
    Start();
    Form->StackWindow->Stack->Push(-std::pow(10.0L, 400.0L));
    Form->StackWindow->Stack->Push(std::pow(10.0L, 400.0L));
    Form->StackWindow->Stack->Push(7.0L);
    Form->MValue[2] = std::pow(10.0L, -400.0L);
    Stop();
    EXPECT_EQ(Reg().ReadFloat("Stack0"), 7.0);
    EXPECT_EQ(Reg().ReadFloat("Stack1"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Reg().ReadFloat("Stack2"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Reg().ReadFloat("MValue3"), 0.0);
    EXPECT_TRUE(Reg().ValueExists("Background"));
}

// Stored values outside their ranges load as they are and the calculator stays usable.
TEST_F(SettingsTest, OddStoredValuesLeaveTheCalculatorUsable) {
    struct TOdd {
        const char *Name;
        int Value;
    };
    const TOdd odds[] = {{"Base", 0}, {"Decs", -5}, {"bsZ", 0}, {"Angles", 7}, {"Decs", 2000000000}};
    for (const TOdd &odd : odds) {
        SCOPED_TRACE(odd.Name);
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
        Raw(odd.Name, REG_DWORD, &odd.Value, 4);
        TBoxCatcher boxes;
        Start();
        EXPECT_TRUE(boxes.Texts().empty());
        TStackWindow *sw = Form->StackWindow;
        for (int code : std::initializer_list<int>{kcZero + 1, kcDecimal, kcZero + 5, kcEnter, kcZero + 3, kcDivide, kcSin})
            sw->SendKey(code);
        EXPECT_FALSE(sw->LineText(0).empty());
        EXPECT_LE(sw->LineText(1).size(), 16u);
        Stop();
    }
}

// ---- Tray icon and closing ----

TEST_F(SettingsTest, ClosingWithTheTrayIconHidesAndExitEnds) {
    Start();
    HWND wnd = Form->Handle();
    SendMessageA(wnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(wnd));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(FindWindowA("TfCVMain", "Velmora Calculator"), wnd); // still found while hidden
    SendMessageA(wnd, WM_TRAYNOTIFY, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(wnd));

    // The end of the session lets the close through.
    EXPECT_FALSE(Form->ForceClose);
    SendMessageA(wnd, WM_QUERYENDSESSION, 0, 0);
    EXPECT_TRUE(Form->ForceClose);
    bool canClose = true;
    Form->FormCloseQuery(Form, canClose);
    EXPECT_TRUE(canClose);
}

// A shell that starts again ("TaskbarCreated") knows no icons: the calculator adds its own again,
// if the tray icon option is on.
TEST_F(SettingsTest, ANewTaskbarGetsTheTrayIconAgain) {
    const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    for (bool trayIcon : {true, false}) {
        SCOPED_TRACE(trayIcon ? "tray icon on" : "tray icon off");
        int value = trayIcon;
        Raw("TrayIcon", REG_DWORD, &value, 4);
        Start();
        HWND wnd = Form->Handle();
        EXPECT_EQ(HasTrayIcon(wnd), trayIcon);
        NOTIFYICONDATAA forgotten = Form->TrayData;
        Shell_NotifyIconA(NIM_DELETE, &forgotten); // what a new shell has
        ASSERT_FALSE(HasTrayIcon(wnd));
        SendMessageA(wnd, taskbarCreated, 0, 0);
        EXPECT_EQ(HasTrayIcon(wnd), trayIcon);
        Stop();
    }
}

// An exit while minimised stores the window's own place, not the place of the minimised window.
TEST_F(SettingsTest, AnExitWhileMinimisedKeepsTheWindowsPlace) {
    Start();
    Form->SetPosition(100, 80);
    Application->ProcessMessages();
    ShowWindow(Form->Handle(), SW_MINIMIZE);
    Application->ProcessMessages();
    ASSERT_TRUE(IsIconic(Form->Handle()));
    Stop();
    EXPECT_EQ(Reg().ReadInteger("Left"), 100);
    EXPECT_EQ(Reg().ReadInteger("Top"), 80);
    Start();
    RECT r;
    GetWindowRect(Form->Handle(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 80);
}

// "Launch Hidden" starts without a window only while the tray icon is there to bring it back.
TEST_F(SettingsTest, AHiddenStartNeedsTheTrayIcon) {
    struct Case {
        int hidden, trayIcon;
        bool visible;
    } cases[] = {{0, 1, true}, {1, 1, false}, {0, 0, true}, {1, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Hidden " << c.hidden << ", TrayIcon " << c.trayIcon);
        Raw("Hidden", REG_DWORD, &c.hidden, 4);
        Raw("TrayIcon", REG_DWORD, &c.trayIcon, 4);
        Start();
        EXPECT_EQ(IsWindowVisible(Form->Handle()) != FALSE, c.visible);
        EXPECT_EQ(Form->Hidden, c.hidden != 0); // the option itself stays as stored
        Stop();
        EXPECT_EQ(Reg().ReadBool("Hidden"), c.hidden != 0);
    }
}

TEST_F(SettingsTest, WithoutTheTrayIconAnyCloseIsLetThrough) {
    int off = 0;
    Raw("TrayIcon", REG_DWORD, &off, 4);
    Start();
    bool canClose = true;
    Form->FormCloseQuery(Form, canClose);
    EXPECT_TRUE(canClose);
}

TEST_F(SettingsTest, TheTrayTipFollowsX) {
    Start();
    EXPECT_STREQ(Form->TrayData.szTip, "Velmora Calculator");
    for (int code : std::initializer_list<int>{kcZero + 2, kcEnter, kcZero + 3, kcAdd})
        Form->StackWindow->SendKey(code);
    SendMessageA(Form->Handle(), WM_TRAYNOTIFY, 1, WM_MOUSEMOVE);
    EXPECT_STREQ(Form->TrayData.szTip, "Corvane [5.0000]");
    Form->StackWindow->Base = 16;
    Form->StackWindow->PushOver(255.0L);
    SendMessageA(Form->Handle(), WM_TRAYNOTIFY, 1, WM_MOUSEMOVE);
    EXPECT_STREQ(Form->TrayData.szTip, "Corvane [FF.0000]");
}

// ---- Clipboard ----

TEST_F(SettingsTest, CopyAndPasteThroughTheClipboard) {
    Start();
    TStackWindow *sw = Form->StackWindow;
    struct TCopy {
        long double Value;
        const char *Text;
    };
    for (const TCopy &c : {TCopy{1.0L / 3.0L, "0.3333333333333"}, TCopy{1.5e20L, "1.5E20"}, TCopy{-0.00001L, "-1E-5"}}) {
        sw->PushOver(c.Value);
        Form->CopyClick(nullptr);
        EXPECT_EQ(ClipboardText(), c.Text);
    }
    struct TPaste {
        const char *Text;
        long double Value;
    };
    for (const TPaste &p : {TPaste{"1,234.5", 1234.5L}, TPaste{"$ 42", 42.0L}, TPaste{"12-3", 12.0L},
                            TPaste{"1.5e3", 1500.0L}, TPaste{"no number", 0.0L}}) {
        SetClipboardText(p.Text);
        Form->PasteClick(nullptr);
        EXPECT_EQ(sw->Stack->Peek(0), p.Value) << p.Text;
    }
    // An empty clipboard pastes 0; paste right after Enter replaces the copy in X.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    sw->PushOver(9.0L);
    sw->SendKey(kcEnter);
    Form->PasteClick(nullptr);
    EXPECT_EQ(sw->Stack->Peek(0), 0.0L);
    EXPECT_EQ(sw->Stack->Peek(1), 9.0L);
    EXPECT_EQ(sw->Stack->Peek(2), 0.0L);
}

// The shortcuts of the context menu reach Copy and Paste before the keyboard map.
TEST_F(SettingsTest, MenuShortcutsCopyAndPaste) {
    Start();
    Form->StackWindow->PushOver(0.5L);
    EXPECT_TRUE(Form->IsShortCut(VK_INSERT, ssCtrl));
    EXPECT_EQ(ClipboardText(), "0.5");
    SetClipboardText("77");
    EXPECT_TRUE(Form->IsShortCut(VK_INSERT, ssShift));
    EXPECT_EQ(Form->StackWindow->Stack->Peek(0), 77.0L);
    EXPECT_FALSE(Form->IsShortCut(VK_INSERT, 0)); // Insert alone is SIN, not a shortcut
}

// In a comma locale, set in the user's international settings, what Copy writes pastes
// back. The settings are read when a process starts, so the check runs in a child process.
TEST_F(SettingsTest, CommaLocaleRoundTrip) {
    HKEY intl;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0,
                              KEY_READ | KEY_WRITE, nullptr, &intl, nullptr),
              ERROR_SUCCESS);
    char oldDecimal[8] = ".", oldGroup[8] = ",";
    DWORD size = sizeof oldDecimal;
    RegQueryValueExA(intl, "sDecimal", nullptr, nullptr, reinterpret_cast<BYTE *>(oldDecimal), &size);
    size = sizeof oldGroup;
    RegQueryValueExA(intl, "sThousand", nullptr, nullptr, reinterpret_cast<BYTE *>(oldGroup), &size);
    RegSetValueExA(intl, "sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE *>(","), 2);
    RegSetValueExA(intl, "sThousand", 0, REG_SZ, reinterpret_cast<const BYTE *>("."), 2);

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = std::string("\"") + self + "\" --gtest_filter=SettingsTest.CommaLocaleChild";
    SetEnvironmentVariableA("CORVANE_COMMA_CHILD", "1");
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    SetEnvironmentVariableA("CORVANE_COMMA_CHILD", nullptr);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u) << "the comma-locale checks failed in the child process";

    RegSetValueExA(intl, "sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE *>(oldDecimal),
                   static_cast<DWORD>(strlen(oldDecimal) + 1));
    RegSetValueExA(intl, "sThousand", 0, REG_SZ, reinterpret_cast<const BYTE *>(oldGroup),
                   static_cast<DWORD>(strlen(oldGroup) + 1));
    RegCloseKey(intl);
}

TEST_F(SettingsTest, CommaLocaleChild) {
    if (!GetEnvironmentVariableA("CORVANE_COMMA_CHILD", nullptr, 0))
        GTEST_SKIP() << "runs only as the child of CommaLocaleRoundTrip";
    char seen[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, seen, sizeof seen);
    ASSERT_STREQ(seen, ",");
    Start();
    Form->StackWindow->PushOver(1.5e20L);
    Form->CopyClick(nullptr);
    EXPECT_EQ(ClipboardText(), "1,5E20");
    Form->StackWindow->PushOver(0.0L);
    Form->PasteClick(nullptr);
    EXPECT_EQ(Form->StackWindow->Stack->Peek(0), 1.5e20L);
    SetClipboardText("1.234,5");
    Form->PasteClick(nullptr);
    EXPECT_EQ(Form->StackWindow->Stack->Peek(0), 1234.5L);
}

} // namespace
