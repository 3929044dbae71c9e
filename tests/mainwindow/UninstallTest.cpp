// The uninstall entry in the registry, the switch on the command line and the batch file that deletes
// the program after it has ended.
#include "../../mainwindow/Uninstall.h"
#include "../../toolkit/SysErrors.h"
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

TEST(DeleteSelfBatch, TheBatchFileByteForByte) {
    auto batch = [](const std::string &exe, const std::string &folder) {
        return "chcp 437 >nul\r\n"
               "set DelUSTries=0\r\n"
               ":Repeat\r\n"
               "del /f \"" + exe + "\"\r\n"
               "set /a DelUSTries+=1\r\n"
               "if %DelUSTries% GTR 60 goto GiveUp\r\n"
               "if exist \"" + exe + "\" ping -n 2 127.0.0.1 >nul\r\n"
               "if exist \"" + exe + "\" goto Repeat\r\n"
               ":GiveUp\r\n"
               "rmdir \"" + folder + "\"\r\n"
               "del \"\\DelUS.bat\"\r\n";
    };
    struct Case {
        const wchar_t *program;
        const char *exeInBatch, *folderInBatch;
    } cases[] = {
        {L"C:\\Corvane\\Corvane.exe", "C:\\Corvane\\Corvane.exe", "C:\\Corvane"},
        {L"C:\\Program Files\\Corvane\\Corvane.exe", "C:\\Program Files\\Corvane\\Corvane.exe",
         "C:\\Program Files\\Corvane"},
        // Between quotes & ^ ! and blanks are plain characters; a % would start a variable.
        {L"C:\\100% Tools & ^Co!\\Corvane.exe", "C:\\100%% Tools & ^Co!\\Corvane.exe", "C:\\100%% Tools & ^Co!"},
        {L"C:\\%PATH%\\Corvane.exe", "C:\\%%PATH%%\\Corvane.exe", "C:\\%%PATH%%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exeInBatch);
        EXPECT_EQ(DeleteSelfBatch(c.program, 437, 1252), batch(c.exeInBatch, c.folderInBatch));
    }
}

std::wstring Decoded(const std::string &bytes, UINT codePage) {
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(n > 0 ? n : 0, L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

// What the command processor reads: the code page that the first line declares, then every quoted
// path of the lines after it decoded in that code page, "%%" read as "%".
struct TReadBack {
    UINT CodePage = 0;
    std::vector<std::wstring> Paths;
};
TReadBack ReadBack(const std::string &batch) {
    TReadBack read;
    const std::size_t end = batch.find("\r\n");
    if (batch.compare(0, 5, "chcp ") != 0 || end == std::string::npos)
        return read;
    read.CodePage = static_cast<UINT>(std::stoul(batch.substr(5, end - 5)));
    const std::wstring rest = Decoded(batch.substr(end + 2), read.CodePage);
    for (std::size_t open = rest.find(L'"'); open != std::wstring::npos; open = rest.find(L'"', open + 1)) {
        const std::size_t close = rest.find(L'"', open + 1);
        std::wstring path;
        for (std::size_t i = open + 1; i < close; ++i) {
            path += rest[i];
            if (rest[i] == L'%' && rest[i + 1] == L'%')
                ++i;
        }
        read.Paths.push_back(path);
        open = close;
    }
    return read;
}

// Every path in the batch decodes, in the code page it declares before them, to exactly the program's
// path and folder: ASCII, Western (OEM 850, ANSI 1252) and Greek (OEM 737, ANSI 1253) folder names; a
// name that the console's code page cannot hold is written in the program's. A name that neither
// holds gives no batch at all, so the uninstall names the program and its folder as left.
TEST(DeleteSelfBatch, EveryPathReadsBackExactlyInTheDeclaredCodePage) {
    struct Case {
        const char *name;
        const wchar_t *folder;
        UINT oem, ansi, declared; // declared 0: no batch
    } cases[] = {
        {"ASCII", L"C:\\Program Files\\Corvane", 850, 1252, 850},
        {"Western", L"C:\\Programme\\B\u00fcr\u00f6 Caf\u00e9\\Corvane", 850, 1252, 850},
        {"Western in the US console", L"C:\\B\u00fcr\u00f6 Caf\u00e9\\Corvane", 437, 1252, 437},
        {"Western, beyond the console", L"C:\\\u00a4 Caf\u00e9 \u20ac\\Corvane", 850, 1252, 1252},
        {"Greek", L"C:\\\u03a9mega\\\u0391\u03c1\u03b9\u03b8\u03bc\u03bf\u03b9", 737, 1253, 737},
        {"Greek, beyond the console", L"C:\\\u03a9mega \u0386\u00b6", 737, 1253, 1253},
        {"Greek on a Western system", L"C:\\\u03a9mega\\\u0391\u03c1\u03b9\u03b8\u03bc\u03bf\u03b9", 850, 1252, 0},
        {"Western on a Greek system", L"C:\\B\u00fcr\u00f6", 737, 1253, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring program = std::wstring(c.folder) + L"\\Corvane.exe";
        const std::string batch = DeleteSelfBatch(program, c.oem, c.ansi);
        if (c.declared == 0) {
            EXPECT_EQ(batch, "");
            continue;
        }
        const TReadBack read = ReadBack(batch);
        EXPECT_EQ(read.CodePage, c.declared);
        const std::vector<std::wstring> expected = {program, program, program, c.folder, L"\\DelUS.bat"};
        EXPECT_TRUE(read.Paths == expected) << batch;
    }
}

// A folder in which a file's path would not fit is never cut short: there is no batch at all. The
// longest companion name, "Corvane.hlp", is as long as "Corvane.exe".
TEST(DeleteSelfBatch, NoBatchForAFolderThatDoesNotFit) {
    const std::wstring folder = L"C:\\" + std::wstring(244, L'a'); // 247 characters
    auto none = [](const std::wstring &program) { return DeleteSelfBatch(program, 437, 1252).empty(); };
    EXPECT_FALSE(none(folder + L"\\Corvane.exe"));   // 259
    EXPECT_TRUE(none(folder + L"a\\Corvane.exe"));   // 260
    EXPECT_TRUE(none(folder + L"a\\C.exe"));         // the help file would not fit
    EXPECT_TRUE(none(folder + std::wstring(300, L'b') + L"\\Corvane.exe"));
    EXPECT_TRUE(none(L""));
    EXPECT_TRUE(none(L"Corvane.exe")); // no folder to name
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
