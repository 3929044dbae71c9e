#include "Uninstall.h"

#include "../components/QorMisc.h"
#include "../toolkit/Handles.h"
#include "CVMain.h"

#include <shlwapi.h>

#include <vector>

const char *const UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane";
const char *const BatchFileName = "\\DelUS.bat";
const char *const ShortcutName = "Velmora Calculator.lnk";

std::function<int(const char *text, UINT type)> UninstallMessage = [](const char *text, UINT type) {
    return MessageBoxA(nullptr, text, AppTitle, type);
};

namespace {

const char *const kDisplayName = "Velmora Calculator 1.2";
const char *const kCompanionFiles[] = {"Corvane.hlp", "Corvane.GID", "Sound.wav", "readme.txt"};
constexpr std::size_t kMaxPath = 259; // characters of a full path, without the terminator
constexpr short kDesktop = 0, kStartup = 7;

// Opens (creating if need be) a key of the machine; null when that is not allowed.
TRegKey MachineKey(const char *path, REGSAM access) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return TRegKey();
    return TRegKey(key);
}

void SetText(HKEY key, const char *name, const String &text) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

// A batch file reads "%" as the start of a variable, also between quotes: "%%" stands for one.
String ForBatch(const String &path) {
    String escaped;
    for (char c : path) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    return escaped;
}

bool Exists(const String &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Deletes a key of root; false only when the key is still there afterwards.
bool DeleteKey(HKEY root, const char *path) {
    const LSTATUS status = RegDeleteKeyA(root, path);
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
        return true;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return true;
    RegCloseKey(key);
    return false;
}

// Deletes "Software\Velmora\Corvane" of the user with everything below it; the parent stays.
bool DeleteUserSettings() {
    HKEY parent = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora", 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
        return true; // nothing of ours is there
    TRegKey owner(parent);
    const DWORD status = SHDeleteKeyA(parent, "Corvane");
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
        return true;
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, "Corvane", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return true;
    RegCloseKey(key);
    return false;
}

} // namespace

String ProgramPath() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= MAX_PATH)
        return String();
    return String(path, n);
}

String ArgumentText(const char *commandLine) {
    const char *p = commandLine ? commandLine : "";
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

bool IsUninstallSwitch(const char *commandLine) { return ArgumentText(commandLine) == "-u"; }

String UninstallCommand(const String &program) { return "\"" + program + "\" -u"; }

bool NeedsRegistering(const String &program) {
    TRegKey key = MachineKey("Software\\Velmora\\Corvane", KEY_QUERY_VALUE);
    char location[MAX_PATH + 1] = {};
    if (key) {
        DWORD size = sizeof location - 1, type = 0;
        if (RegQueryValueExA(key.get(), "Location", nullptr, &type, reinterpret_cast<BYTE *>(location), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            location[0] = '\0';
    }
    return program != location;
}

void RegisterUninstall(const String &program) {
    if (program.empty() || !NeedsRegistering(program))
        return;
    if (TRegKey entry = MachineKey(UninstallKey, KEY_SET_VALUE)) {
        SetText(entry.get(), "DisplayName", kDisplayName);
        SetText(entry.get(), "UninstallString", UninstallCommand(program));
    }
    if (TRegKey location = MachineKey("Software\\Velmora\\Corvane", KEY_SET_VALUE))
        SetText(location.get(), "Location", program);
}

String DeleteSelfBatch(const String &program) {
    const String folder = program.substr(0, program.find_last_of('\\') == String::npos ? 0 : program.find_last_of('\\'));
    if (program.empty() || program.size() > kMaxPath || folder.empty())
        return String();
    const String exe = ForBatch(program), dir = ForBatch(folder);
    // The deletion is tried about once a second (each ping waits a second) and given up after a
    // minute, when the program can never be deleted (no right to, or another program holds it).
    return "set DelUSTries=0\r\n"
           ":Repeat\r\n"
           "del \"" + exe + "\"\r\n"
           "set /a DelUSTries+=1\r\n"
           "if %DelUSTries% GTR 60 goto GiveUp\r\n"
           "if exist \"" + exe + "\" ping -n 2 127.0.0.1 >nul\r\n"
           "if exist \"" + exe + "\" goto Repeat\r\n"
           ":GiveUp\r\n"
           "rmdir \"" + dir + "\"\r\n"
           "del \"" + String(BatchFileName) + "\"\r\n";
}

bool DeleteSelf() {
    const String text = DeleteSelfBatch(ProgramPath());
    if (text.empty())
        return false;
    HANDLE file = CreateFileA(BatchFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool complete = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                          written == text.size();
    CloseHandle(file);
    if (!complete) {
        DeleteFileA(BatchFileName);
        return false;
    }

    // A batch file is run by the command processor, as the documentation of CreateProcess asks.
    char shell[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("ComSpec", shell, sizeof shell);
    if (n == 0 || n >= sizeof shell) {
        const UINT m = GetSystemDirectoryA(shell, sizeof shell - 9);
        if (m == 0 || m >= sizeof shell - 9)
            return false;
        lstrcatA(shell, "\\cmd.exe");
    }
    String commandLine;
    commandLine.append("\"").append(shell).append("\" /c \"").append(BatchFileName).append("\"");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(shell, commandLine.data(), nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS | CREATE_SUSPENDED,
                        nullptr, "\\", &startup, &process)) {
        DeleteFileA(BatchFileName);
        return false;
    }
    // The batch waits at idle priority while this program, raised above it, ends.
    SetThreadPriority(process.hThread, THREAD_PRIORITY_IDLE);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    CloseHandle(process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    return true;
}

void Uninstall(const String &folder, HWND running) {
    if (running) {
        UninstallMessage("Velmora Calculator is currently running.  Please exit the program before uninstalling.",
                         MB_OK | MB_ICONSTOP);
        return;
    }
    if (UninstallMessage("Are You sure you wish to Uninstall Velmora Calculator",
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        UninstallMessage("Uninstall Canceled", MB_OK | MB_ICONINFORMATION);
        return;
    }

    std::vector<String> left; // what could not be removed, named as the user finds it
    if (!DeleteKey(HKEY_LOCAL_MACHINE, UninstallKey))
        left.push_back(String("HKEY_LOCAL_MACHINE\\") + UninstallKey);
    if (!DeleteKey(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Corvane"))
        left.push_back("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Corvane");
    if (!DeleteUserSettings())
        left.push_back("HKEY_CURRENT_USER\\Software\\Velmora\\Corvane");
    for (short folderId : {kDesktop, kStartup}) {
        char shortcut[MAX_PATH];
        if (!DeleteSpecialFile(nullptr, ShortcutName, folderId) && SpecialFilePath(folderId, ShortcutName, shortcut) &&
            Exists(shortcut))
            left.push_back(shortcut);
    }
    for (const char *name : kCompanionFiles) {
        const String path = folder + name;
        if (!DeleteFileA(path.c_str()) && Exists(path))
            left.push_back(path);
    }
    if (!DeleteSelf()) {
        left.push_back(ProgramPath());
        left.push_back(folder.substr(0, folder.size() > 1 ? folder.size() - 1 : folder.size()));
    }
    if (left.empty())
        return; // a complete uninstall ends without a word

    String text = "Velmora Calculator could not remove everything. Still there:\r\n";
    for (const String &item : left)
        text += "\r\n" + item;
    UninstallMessage(text.c_str(), MB_OK | MB_ICONWARNING);
}
