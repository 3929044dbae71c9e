// The uninstall entry in the registry, the switch on the command line and the batch file that deletes
// the program after it has ended.
#include "../../mainwindow/Uninstall.h"
#include "../../toolkit/FileCtrl.h"
#include "../ImportPatch.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UninstallSwitch, OnlyTheArgumentTextMinusUExactly) {
    struct Case {
        const char *commandLine;
        const char *argument;
        bool uninstall;
    } cases[] = {
        {"\"C:\\Program Files\\Corvane\\Corvane.exe\" -u", "-u", true},
        {"C:\\Corvane\\Corvane.exe -u", "-u", true},
        {"Corvane.exe\t -u", "-u", true},
        {"\"C:\\Program Files\\Corvane\\Corvane.exe\"-u", "-u", true}, // the quote ends the name
        {"C:\\Program Files\\Corvane\\Corvane.exe -u", "Files\\Corvane\\Corvane.exe -u", false},
        {"Corvane.exe -U", "-U", false},
        {"Corvane.exe -u ", "-u ", false},
        {"Corvane.exe \" -u\"", "\" -u\"", false},
        {"Corvane.exe x -u", "x -u", false},
        {"Corvane.exe -u -u", "-u -u", false},
        {"Corvane.exe", "", false},
        {"\"C:\\Program Files\\Corvane\\Corvane.exe\"", "", false},
        {"\"C:\\unclosed quote -u", "", false},
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(ArgumentText(c.commandLine), c.argument);
        EXPECT_EQ(IsUninstallSwitch(c.commandLine), c.uninstall);
    }
    EXPECT_FALSE(IsUninstallSwitch(nullptr));
}

// The entry's command, run by Windows as it stands, reaches the program as the switch.
TEST(UninstallSwitch, TheEntrysCommandIsTheSwitchAlsoForAPathWithBlanks) {
    for (const char *program : {"C:\\Program Files\\Corvane\\Corvane.exe", "C:\\Corvane\\Corvane.exe"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(UninstallCommand(program), std::string("\"") + program + "\" -u");
        EXPECT_TRUE(IsUninstallSwitch(UninstallCommand(program).c_str()));
    }
}

// A value as stored: its type and its bytes, the terminator included.
struct TStored {
    DWORD Type = REG_NONE;
    std::string Bytes;
    bool operator==(const TStored &) const = default;
};

TStored Stored(const char *key, const char *name) {
    TStored value;
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return value;
    char data[1024];
    DWORD size = sizeof data;
    if (RegQueryValueExA(k, name, nullptr, &value.Type, reinterpret_cast<BYTE *>(data), &size) == ERROR_SUCCESS)
        value.Bytes.assign(data, size);
    RegCloseKey(k);
    return value;
}

TStored Text(const std::string &text) { return {REG_SZ, text + '\0'}; }

const char *const kLocationKey = "Software\\Velmora\\Corvane";

class UninstallEntry : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, UninstallKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLocationKey);
    }
};

TEST_F(UninstallEntry, WrittenWhenTheProgramIsNewOrMovedAndOtherwiseLeftAlone) {
    const std::string first = "C:\\Program Files\\Corvane\\Corvane.exe", moved = "D:\\Tools\\Corvane.exe";
    EXPECT_TRUE(NeedsRegistering(first));
    RegisterUninstall(first);
    EXPECT_EQ(Stored(UninstallKey, "DisplayName"), Text("Velmora Calculator 1.2"));
    EXPECT_EQ(Stored(UninstallKey, "UninstallString"), Text("\"" + first + "\" -u"));
    EXPECT_EQ(Stored(kLocationKey, "Location"), Text(first));
    EXPECT_FALSE(NeedsRegistering(first));

    // The same program again writes nothing.
    HKEY entry;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_SET_VALUE, &entry), ERROR_SUCCESS);
    RegSetValueExA(entry, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE *>("edited"), 7);
    RegCloseKey(entry);
    RegisterUninstall(first);
    EXPECT_EQ(Stored(UninstallKey, "DisplayName"), Text("edited"));

    // Moved (or its path spelled otherwise: the comparison is exact): all three again.
    for (const std::string &other : {moved, std::string("c:\\program files\\corvane\\corvane.exe")}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(NeedsRegistering(other));
        RegisterUninstall(other);
        EXPECT_EQ(Stored(UninstallKey, "DisplayName"), Text("Velmora Calculator 1.2"));
        EXPECT_EQ(Stored(UninstallKey, "UninstallString"), Text("\"" + other + "\" -u"));
        EXPECT_EQ(Stored(kLocationKey, "Location"), Text(other));
    }
}

// The messages before anything is removed: their texts, icons, buttons and default buttons, and
// that nothing is removed while the program runs or when the user says No.
TEST(UninstallMessages, RunningAndNoRemoveNothing) {
    struct TShown {
        std::string Text;
        UINT Type;
        bool operator==(const TShown &) const = default;
    };
    std::vector<TShown> shown;
    const auto saved = UninstallMessage;
    UninstallMessage = [&](const char *text, UINT type) {
        shown.push_back({text, type});
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    };
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "corvane-uninstall-test\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string help = folder + "Corvane.hlp";
    CloseHandle(CreateFileA(help.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    RegisterUninstall("C:\\Corvane\\Corvane.exe");

    struct Case {
        const char *name;
        HWND running;
        std::vector<TShown> expected;
    } cases[] = {
        {"while the calculator runs", GetDesktopWindow(),
         {{"Velmora Calculator is currently running.  Please exit the program before uninstalling.",
           MB_OK | MB_ICONSTOP}}},
        {"answered No", nullptr,
         {{"Are You sure you wish to Uninstall Velmora Calculator", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
          {"Uninstall Canceled", MB_OK | MB_ICONINFORMATION}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        Uninstall(std::wstring(folder.begin(), folder.end()) + L"Corvane.exe", c.running);
        EXPECT_EQ(shown, c.expected);
        EXPECT_NE(GetFileAttributesA(help.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(Stored(UninstallKey, "DisplayName"), Text("Velmora Calculator 1.2"));
        EXPECT_EQ(Stored(kLocationKey, "Location"), Text("C:\\Corvane\\Corvane.exe"));
    }
    UninstallMessage = saved;
    DeleteFileA(help.c_str());
    RemoveDirectoryA(folder.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, UninstallKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLocationKey);
}

// The text decoded in a code page, as the command processor reads a line of a batch file.
std::wstring Decoded(const std::string &bytes, UINT codePage) {
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(n > 0 ? n : 0, L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

// The command processor reads a batch file in the console's code page (OEM: 437 and 850 in the West,
// 737 on a Greek system; after "chcp", another), never necessarily the program's. The batch is plain
// ASCII and names no path, so it reads the same in all of them; the paths reach it in UTF-16.
TEST(DeleteSelfBatch, TheBatchReadsTheSameInEveryCodePage) {
    const std::string batch = DeleteSelfBatch;
    EXPECT_EQ(batch, "set DelUSTries=0\r\n"
                     ":Repeat\r\n"
                     "del /f \"%DelUSExe%\"\r\n"
                     "set /a DelUSTries+=1\r\n"
                     "if %DelUSTries% GTR 60 goto GiveUp\r\n"
                     "if exist \"%DelUSExe%\" ping -n 2 127.0.0.1 >nul\r\n"
                     "if exist \"%DelUSExe%\" goto Repeat\r\n"
                     ":GiveUp\r\n"
                     "rmdir \"%DelUSDir%\"\r\n"
                     "del \"\\DelUS.bat\"\r\n");
    for (unsigned char c : batch)
        EXPECT_LT(c, 0x80) << "a byte outside ASCII reads differently from one code page to the next";
    const std::wstring ascii(batch.begin(), batch.end());
    for (UINT codePage : {437u, 850u, 737u, 1252u, 1253u, 932u, 65001u}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(Decoded(batch, codePage), ascii);
    }
}

// The variables carry the program and its folder exactly, for names in ASCII, in the Western and the
// Greek code pages, and with the characters that a batch line would read otherwise (%, &, ^, !).
TEST(DeleteSelfBatch, TheVariablesCarryEveryFolderNameExactly) {
    struct Case {
        const wchar_t *program, *folder;
    } cases[] = {
        {L"C:\\Corvane\\Corvane.exe", L"C:\\Corvane"},
        {L"C:\\Program Files\\Corvane\\Corvane.exe", L"C:\\Program Files\\Corvane"},
        {L"C:\\Programme\\B\u00fcr\u00f6 Caf\u00e9\\Corvane\\Corvane.exe", L"C:\\Programme\\B\u00fcr\u00f6 Caf\u00e9\\Corvane"},
        {L"C:\\\u03a9mega\\\u0391\u03c1\u03b9\u03b8\u03bc\u03bf\u03af\\Corvane.exe",
         L"C:\\\u03a9mega\\\u0391\u03c1\u03b9\u03b8\u03bc\u03bf\u03af"},
        {L"C:\\100% Tools & ^Co!\\%PATH%\\Corvane.exe", L"C:\\100% Tools & ^Co!\\%PATH%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.program)));
        const TBatchVariables expected = {{L"DelUSExe", c.program}, {L"DelUSDir", c.folder}};
        EXPECT_EQ(DeleteSelfVariables(c.program), expected);
    }
}

// A folder in which a file's path would not fit is never cut short: no variables, so no batch. The
// longest companion name, "Corvane.hlp", is as long as "Corvane.exe".
TEST(DeleteSelfBatch, NothingForAFolderThatDoesNotFit) {
    const std::wstring folder = L"C:\\" + std::wstring(244, L'a'); // 247 characters
    EXPECT_FALSE(DeleteSelfVariables(folder + L"\\Corvane.exe").empty());            // 259
    EXPECT_TRUE(DeleteSelfVariables(folder + L"a\\Corvane.exe").empty());            // 260
    EXPECT_TRUE(DeleteSelfVariables(folder + L"a\\C.exe").empty());                  // the help file would not fit
    EXPECT_TRUE(DeleteSelfVariables(folder + std::wstring(300, L'b') + L"\\Corvane.exe").empty());
    EXPECT_TRUE(DeleteSelfVariables(L"").empty());
    EXPECT_TRUE(DeleteSelfVariables(L"Corvane.exe").empty()); // no folder to name
}

// The user's settings for the command processor (AutoRun commands, delayed expansion) are switched
// off on its command line.
TEST(DeleteSelfBatch, TheCommandProcessorRunsWithoutTheUsersSettings) {
    EXPECT_EQ(BatchCommandLine("C:\\Windows\\system32\\cmd.exe"),
              "\"C:\\Windows\\system32\\cmd.exe\" /D /V:OFF /c \"\\DelUS.bat\"");
}

// ---- Elevation: the rule Windows applies, played in front of this executable's imports ----

using TGetTokenInformation = BOOL(WINAPI *)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
using TShellExecuteEx = BOOL(WINAPI *)(SHELLEXECUTEINFOW *);

enum class TToken { PreVista, Elevated, Filtered };
TToken token = TToken::Elevated;
struct TStarted {
    std::wstring Verb, File, Parameters;
    ULONG Mask;
    bool operator==(const TStarted &) const = default;
};
std::vector<TStarted> starts;
DWORD startError = ERROR_SUCCESS;

BOOL WINAPI TokenAsOnWindows(HANDLE, TOKEN_INFORMATION_CLASS kind, LPVOID data, DWORD size, PDWORD needed) {
    if (kind != TokenElevation || token == TToken::PreVista) {
        SetLastError(ERROR_INVALID_PARAMETER); // what Windows XP answers for a class it does not know
        return FALSE;
    }
    if (size < sizeof(TOKEN_ELEVATION)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    static_cast<TOKEN_ELEVATION *>(data)->TokenIsElevated = token == TToken::Elevated;
    *needed = sizeof(TOKEN_ELEVATION);
    return TRUE;
}

BOOL WINAPI RecordedStart(SHELLEXECUTEINFOW *info) {
    starts.push_back({info->lpVerb ? info->lpVerb : L"", info->lpFile ? info->lpFile : L"",
                      info->lpParameters ? info->lpParameters : L"", info->fMask});
    SetLastError(startError);
    return startError == ERROR_SUCCESS;
}

const char *const kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

void SetUserAccountControl(int value) { // -1: no value, the default
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kPolicyKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (value < 0) {
        RegDeleteValueA(key, "EnableLUA");
    } else {
        const DWORD data = static_cast<DWORD>(value);
        RegSetValueExA(key, "EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data), sizeof data);
    }
    RegCloseKey(key);
}

class ElevationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(tokenPatch_.Real(), nullptr) << "no import of GetTokenInformation";
        ASSERT_NE(startPatch_.Real(), nullptr) << "no import of ShellExecuteExW";
        starts.clear();
        startError = ERROR_SUCCESS;
        saved_ = UninstallMessage;
        UninstallMessage = [this](const char *text, UINT type) {
            shown_.push_back({text, type});
            return IDOK;
        };
    }
    void TearDown() override {
        UninstallMessage = saved_;
        SetUserAccountControl(-1);
        token = TToken::Elevated;
    }
    TImportPatch<TGetTokenInformation> tokenPatch_{"advapi32.dll", "GetTokenInformation", TokenAsOnWindows};
    TImportPatch<TShellExecuteEx> startPatch_{"shell32.dll", "ShellExecuteExW", RecordedStart};
    std::function<int(const char *, UINT)> saved_;
    std::vector<std::pair<std::string, UINT>> shown_;
};

// Only a token that Windows filtered, with user account control on, is started again elevated.
TEST_F(ElevationTest, TheDecisionFollowsTheTokenAndUserAccountControl) {
    struct Case {
        const char *name;
        TToken token;
        int control;
        bool relaunch;
    } cases[] = {
        {"Windows XP", TToken::PreVista, -1, false},
        {"elevated", TToken::Elevated, 1, false},
        {"filtered, control on by default", TToken::Filtered, -1, true},
        {"filtered, control on", TToken::Filtered, 1, true},
        {"filtered, control off", TToken::Filtered, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        token = c.token;
        SetUserAccountControl(c.control);
        EXPECT_EQ(NeedsElevation(), c.relaunch);
    }
}

// The program starts itself through "runas" with the same argument and ends; the elevated copy does
// the rest. A declined prompt ends quietly; another failure names the system's reason.
TEST_F(ElevationTest, TheRelaunchAndHowItsFailuresEnd) {
    const std::wstring program = L"C:\\Program Files\\Corvane\\Corvane.exe";
    token = TToken::Filtered;
    const TStarted runas{L"runas", program, L"-u", SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC};
    struct Case {
        const char *name;
        DWORD error;
        std::size_t messages;
    } cases[] = {{"started", ERROR_SUCCESS, 0}, {"declined", ERROR_CANCELLED, 0}, {"no such file", ERROR_FILE_NOT_FOUND, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        starts.clear();
        shown_.clear();
        startError = c.error;
        EXPECT_TRUE(UninstallElevated(program));
        EXPECT_EQ(starts, std::vector<TStarted>{runas});
        ASSERT_EQ(shown_.size(), c.messages);
    }
    EXPECT_EQ(shown_[0].first, "Velmora Calculator could not start its uninstall with administrator rights:\r\n\r\n" +
                                   SysErrorMessage(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(shown_[0].second, UINT(MB_OK | MB_ICONSTOP));

    // Already elevated, as under Wine: this process uninstalls, nothing is started.
    token = TToken::Elevated;
    starts.clear();
    EXPECT_FALSE(UninstallElevated(program));
    EXPECT_TRUE(starts.empty());
}

// A folder whose paths would not fit is refused before the question, and nothing is removed.
TEST(UninstallMessages, AFolderThatDoesNotFitIsRefused) {
    std::vector<std::string> shown;
    const auto saved = UninstallMessage;
    UninstallMessage = [&](const char *text, UINT) {
        shown.push_back(text);
        return IDYES;
    };
    RegisterUninstall("C:\\Corvane\\Corvane.exe");
    const std::string folder = "C:\\" + std::string(256, 'a'); // 259 characters
    Uninstall(std::wstring(folder.begin(), folder.end()) + L"\\Corvane.exe", nullptr);
    UninstallMessage = saved;
    EXPECT_EQ(shown, std::vector<std::string>{"Velmora Calculator cannot be uninstalled from this folder, whose name is "
                                              "too long:\r\n\r\n" +
                                              folder +
                                              "\r\n\r\nWith a file name in it, a path may hold at most 259 characters. "
                                              "Nothing has been removed."});
    EXPECT_EQ(Stored(UninstallKey, "DisplayName"), Text("Velmora Calculator 1.2"));
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, UninstallKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLocationKey);
}

} // namespace
