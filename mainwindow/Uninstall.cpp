#include "Uninstall.h"

#include "../components/QorMisc.h"
#include "../toolkit/SysErrors.h"
#include "../toolkit/Handles.h"
#include "CVMain.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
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

bool Exists(const String &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A path as the messages show it, in the program's code page.
String Narrow(const std::wstring &text) {
    if (text.empty())
        return String();
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    String narrow(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

// A read-only file is not deleted, by DeleteFile or by the batch's "del": the attribute goes first.
void ClearReadOnly(const std::wstring &path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

// The folder of a program path, without its trailing backslash; empty when there is none.
std::wstring FolderOf(const std::wstring &program) {
    const std::size_t slash = program.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
}

// True when the program and every companion file in its folder have a path of at most 259 characters.
bool PathsFit(const std::wstring &program) {
    const std::wstring folder = FolderOf(program);
    if (folder.empty() || program.size() > kMaxPath)
        return false;
    for (const char *name : kCompanionFiles)
        if (folder.size() + 1 + std::strlen(name) > kMaxPath)
            return false;
    return true;
}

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

std::wstring ProgramPathW() {
    std::vector<wchar_t> path(32768);
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return n > 0 && n < path.size() ? std::wstring(path.data(), n) : std::wstring();
}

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

bool NeedsElevation() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    // Before Windows Vista a token has no elevation to ask about, and there is no prompt to raise it.
    const BOOL known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    if (!known || elevation.TokenIsElevated)
        return false;
    // With user account control off, "runas" would start the same rights again (and again): go on
    // and name what is left instead. The value is missing where the control has its default, on.
    DWORD control = 1, type = 0;
    size = sizeof control;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        TRegKey owner(key);
        if (RegQueryValueExA(key, "EnableLUA", nullptr, &type, reinterpret_cast<BYTE *>(&control), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof control)
            control = 1;
    }
    return control != 0;
}

bool UninstallElevated(const std::wstring &program) {
    if (!NeedsElevation())
        return false;
    wchar_t current[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC; // the failure is ours to tell
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    info.lpParameters = L"-u";
    info.lpDirectory = n > 0 && n < MAX_PATH ? current : nullptr;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        const DWORD error = GetLastError();
        if (error != ERROR_CANCELLED) // the user said No to the prompt: nothing more to say
            UninstallMessage(("Velmora Calculator could not start its uninstall with administrator rights:\r\n\r\n" +
                              SysErrorMessage(error))
                                 .c_str(),
                             MB_OK | MB_ICONSTOP);
    }
    return true;
}

namespace {

// A batch file reads "%" as the start of a variable, also between quotes: "%%" stands for one.
std::wstring ForBatch(const std::wstring &path) {
    std::wstring escaped;
    for (wchar_t c : path) {
        escaped += c;
        if (c == L'%')
            escaped += L'%';
    }
    return escaped;
}

// The text in a code page; false when a character has no exact form there (a best fit or the default
// character would make the command processor read another path).
bool Encode(const std::wstring &text, UINT codePage, std::string &bytes) {
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return false;
    bytes.assign(n, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), n, nullptr, nullptr);
    const int m = MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
    std::wstring back(m > 0 ? m : 0, L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), n, back.data(), m);
    return back == text;
}

} // namespace

std::string DeleteSelfBatch(const std::wstring &program, UINT oemCodePage, UINT ansiCodePage) {
    if (!PathsFit(program))
        return std::string();
    const std::wstring exeText = ForBatch(program), dirText = ForBatch(FolderOf(program));
    // The console's own code page (OEM) where it holds the paths, as every command processor reads
    // it; else the program's (ANSI), which holds every folder name the program can run from.
    for (UINT codePage : {oemCodePage, ansiCodePage}) {
        std::string exe, dir;
        if (!Encode(exeText, codePage, exe) || !Encode(dirText, codePage, dir))
            continue;
        // The deletion is tried about once a second (each ping waits a second) and given up after a
        // minute, when the program can never be deleted (another program holds it). /F: a read-only
        // program too.
        return "chcp " + std::to_string(codePage) + " >nul\r\n"
               "set DelUSTries=0\r\n"
               ":Repeat\r\n"
               "del /f \"" + exe + "\"\r\n"
               "set /a DelUSTries+=1\r\n"
               "if %DelUSTries% GTR 60 goto GiveUp\r\n"
               "if exist \"" + exe + "\" ping -n 2 127.0.0.1 >nul\r\n"
               "if exist \"" + exe + "\" goto Repeat\r\n"
               ":GiveUp\r\n"
               "rmdir \"" + dir + "\"\r\n"
               "del \"" + BatchFileName + "\"\r\n";
    }
    return std::string();
}

String BatchCommandLine(const String &shell) {
    return "\"" + shell + "\" /D /V:OFF /c \"" + BatchFileName + "\"";
}

namespace {

// Writes the batch file; false (and no file) when there is none or it cannot be written.
bool WriteBatch(const std::string &text) {
    if (text.empty())
        return false;
    HANDLE file = CreateFileA(BatchFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const DWORD size = static_cast<DWORD>(text.size());
    DWORD written = 0;
    const bool complete = WriteFile(file, text.data(), size, &written, nullptr) && written == size;
    CloseHandle(file);
    if (!complete)
        DeleteFileA(BatchFileName);
    return complete;
}

// Starts the written batch file hidden at idle priority.
bool StartBatch() {
    // A batch file is run by the command processor, as the documentation of CreateProcess asks.
    char shell[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("ComSpec", shell, sizeof shell);
    if (n == 0 || n >= sizeof shell) {
        const UINT m = GetSystemDirectoryA(shell, sizeof shell - 9);
        if (m == 0 || m >= sizeof shell - 9)
            return false;
        lstrcatA(shell, "\\cmd.exe");
    }
    String commandLine = BatchCommandLine(shell);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(shell, commandLine.data(), nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS | CREATE_SUSPENDED,
                        nullptr, "\\", &startup, &process))
        return false;
    // The batch waits at idle priority while this program, raised above it, ends.
    SetThreadPriority(process.hThread, THREAD_PRIORITY_IDLE);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    CloseHandle(process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    return true;
}

void ReportLeftovers(const std::vector<String> &left) {
    String text = "Velmora Calculator could not remove everything. Still there:\r\n";
    for (const String &item : left)
        text += "\r\n" + item;
    UninstallMessage(text.c_str(), MB_OK | MB_ICONWARNING);
}

} // namespace

void Uninstall(const std::wstring &program, HWND running) {
    if (running) {
        UninstallMessage("Velmora Calculator is currently running.  Please exit the program before uninstalling.",
                         MB_OK | MB_ICONSTOP);
        return;
    }
    // A cut path names a file in another folder: nothing is removed from a folder that does not fit.
    if (!PathsFit(program)) {
        UninstallMessage(("Velmora Calculator cannot be uninstalled from this folder, whose name is too long:\r\n\r\n" +
                          Narrow(FolderOf(program)) + "\r\n\r\nWith a file name in it, a path may hold at most " +
                          std::to_string(kMaxPath) + " characters. Nothing has been removed.")
                             .c_str(),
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
            Exists(String(shortcut)))
            left.push_back(shortcut);
    }
    const std::wstring folder = FolderOf(program);
    for (const char *name : kCompanionFiles) {
        const std::wstring path = folder + L"\\" + std::wstring(name, name + std::strlen(name));
        ClearReadOnly(path);
        if (!DeleteFileW(path.c_str()) && Exists(path))
            left.push_back(Narrow(path));
    }
    ClearReadOnly(program);

    // The report comes before the batch starts: its minute must not run out while the user reads.
    const bool written = WriteBatch(DeleteSelfBatch(program, GetOEMCP(), GetACP()));
    const std::vector<String> unremoved = {Narrow(program), Narrow(folder)};
    if (!written)
        left.insert(left.end(), unremoved.begin(), unremoved.end());
    if (!left.empty())
        ReportLeftovers(left);
    if (written && !StartBatch()) {
        DeleteFileA(BatchFileName);
        ReportLeftovers(unremoved);
    }
}
