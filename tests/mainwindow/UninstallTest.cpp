// The uninstall entry in the registry, the switch on the command line and the batch file that deletes
// the program after it has ended.
#include "../../mainwindow/Uninstall.h"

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
        Uninstall(folder, c.running);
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
        return "set DelUSTries=0\r\n"
               ":Repeat\r\n"
               "del \"" + exe + "\"\r\n"
               "set /a DelUSTries+=1\r\n"
               "if %DelUSTries% GTR 60 goto GiveUp\r\n"
               "if exist \"" + exe + "\" ping -n 2 127.0.0.1 >nul\r\n"
               "if exist \"" + exe + "\" goto Repeat\r\n"
               ":GiveUp\r\n"
               "rmdir \"" + folder + "\"\r\n"
               "del \"\\DelUS.bat\"\r\n";
    };
    struct Case {
        const char *program, *exeInBatch, *folderInBatch;
    } cases[] = {
        {"C:\\Corvane\\Corvane.exe", "C:\\Corvane\\Corvane.exe", "C:\\Corvane"},
        {"C:\\Program Files\\Corvane\\Corvane.exe", "C:\\Program Files\\Corvane\\Corvane.exe",
         "C:\\Program Files\\Corvane"},
        // Between quotes & ^ ! and blanks are plain characters; a % would start a variable.
        {"C:\\100% Tools & ^Co!\\Corvane.exe", "C:\\100%% Tools & ^Co!\\Corvane.exe", "C:\\100%% Tools & ^Co!"},
        {"C:\\%PATH%\\Corvane.exe", "C:\\%%PATH%%\\Corvane.exe", "C:\\%%PATH%%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(DeleteSelfBatch(c.program), batch(c.exeInBatch, c.folderInBatch));
    }
}

// A path that does not fit is never cut short: there is no batch file at all.
TEST(DeleteSelfBatch, NoBatchForAPathThatDoesNotFit) {
    const std::string folder = "C:\\" + std::string(243, 'a'); // 246 characters
    EXPECT_FALSE(DeleteSelfBatch(folder + "\\Corvane.exe").empty());     // 258
    EXPECT_FALSE(DeleteSelfBatch(folder + "\\Corvane1.exe").empty());    // 259
    EXPECT_TRUE(DeleteSelfBatch(folder + "\\Corvane12.exe").empty());    // 260
    EXPECT_TRUE(DeleteSelfBatch(folder + std::string(300, 'b')).empty()); // far beyond
    EXPECT_TRUE(DeleteSelfBatch("").empty());
    EXPECT_TRUE(DeleteSelfBatch("Corvane.exe").empty()); // no folder to name
}

} // namespace
