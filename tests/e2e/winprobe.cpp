// winprobe: looks at and pokes the windows of other programs from the Windows side, for the
// end-to-end scripts. Each subcommand prints its answer on standard output and ends with 0 when
// the thing asked for was found or done, 1 when it was not, 2 on a usage error.
//
// A <class> or <title> given as "*" matches any. Times are in milliseconds; every wait is bounded.
//
//   client <class> <title>           client width and height of the window
//   origin <class> <title>           screen position of the client area's top-left corner
//   rect <class> <title>             window rectangle on the screen: left top right bottom
//   exists <class> <title>           "visible" or "hidden"
//   wait <class> <title> <ms> [visible|hidden]
//                                    until the window exists (and is in that state); then as exists
//   waitgone <class> <title> <ms>    until no such window exists
//   pid <class> <title>              the id of the process that owns the window
//   hide|show <class> <title>        ShowWindow from outside
//   box <caption> <ms>               waits for a message box ("#32770") and prints its text
//   buttons <caption>                the message box's buttons: "id text" per line
//   press <caption> <id>             presses a button of a message box (IDOK, IDCANCEL, IDYES,
//                                    IDNO or a number) by WM_COMMAND
//   launch <class> <title> <ms> <command line>
//                                    starts a process with exactly this command line and waits
//                                    until it owns a visible window of that class and title
//                                    ("window <pid>"), or ends ("exit <code>"), or the time is
//                                    up ("timeout <pid>", process left running)
//   run <ms> <command line>          starts a process with exactly this command line, prints
//                                    "pid <pid>" at once and "exit <code>" when it ends; when
//                                    the time is up it is terminated and "timeout" printed
//   runin <folder> <ms> <command line>
//                                    as run, with that folder as the process's current folder
//   defbutton <caption>              the id of the message box's default button
//   special <csidl>                  the path of a shell special folder (0 desktop, 7 Startup)
//   hold <path> <ms> [read]          opens the file with no sharing at all (with "read": sharing
//                                    reading only, so that the file can still be run but not
//                                    deleted), prints "held" and keeps it open that long, as another
//                                    program holding the file would
//   windows <pid>                    the process's top-level windows: "class|title|visible"
//   closepid <pid> <ms> [<class>]    closes the process's top-level windows of that class (default:
//                                    its visible ones) the way the end of the Windows session does,
//                                    WM_QUERYENDSESSION and then WM_CLOSE (so that a program which
//                                    only hides on a close still ends), and waits for it to end
//                                    ("exit <code>"); if it does not, terminates it ("terminated");
//                                    "gone" if there was no such process
//   endsession <pid> <ms>            ends the Windows session for the process's top-level windows
//                                    (hidden ones too) as Windows does at log-off: WM_QUERYENDSESSION
//                                    to each, then WM_ENDSESSION (TRUE) to each, and nothing after. Windows ends
//                                    the process once WM_ENDSESSION returns; so does this, after
//                                    waiting for it: "exit <code>" when it ended by itself,
//                                    "running" (and 1) when it had to be terminated; then "icon"
//                                    or "no icon": whether a tray icon (id 1) of those windows was
//                                    still there right after WM_ENDSESSION returned
//   minimize <class> <title>         minimises the window from outside ("minimized")
//   minbutton <class> <title>        a screen point on the window's minimise button: "x y"
//   listfits <class> <title>         whether every item of the window's list box shows whole in
//                                    the default GUI font: "fits N", or "cut <item>" for the first
//                                    item wider than the list
//   trayicon <class> <title>         whether the shell holds the window's tray icon (id 1):
//                                    "icon" or "no icon" (asked with an empty NIM_MODIFY)
//   traydelete <class> <title>       removes that icon, as a new shell has forgotten it
//   taskbarcreated                   broadcasts "TaskbarCreated", as a newly started shell does
//   kill <pid>                       terminates the process at once, as a crash or the task manager
//                                    would ("terminated", or "gone")
//   waitexit <pid> <ms>              waits for the process to end: "exit <code>", "gone" if there
//                                    was no such process, "running" (and 1) when the time is up
//   clipboard [<ms>]                 the clipboard's text (CF_TEXT) as it is, then a line end; with
//                                    a time, waits that long for text to be there; "no text" (and
//                                    1) when there is none
//   emptyclipboard                   empties the clipboard
//   waitactive <class> <title> <ms>  waits until the window is the foreground window, the one that
//                                    gets the keys: "active", or "inactive" (and 1)
//   topmost <class> <title>          "topmost" or "not topmost" (the WS_EX_TOPMOST style)
//   tray                             the taskbar's notification area: "left top right bottom
//                                    slot_width" in screen coordinates. The shell draws the icons
//                                    itself, right-aligned, each in a slot of the small icon's size
//                                    and a 2-pixel border: the first icon added is the rightmost
//   menu <pid> <ms>                  waits until the process shows a popup menu ("#32768") and
//                                    prints its rectangle: left top right bottom
//   numlock <ms>                     the X server's Num Lock, as it stands for the keys: opens a
//                                    small window in front, prints "ready" and waits for the
//                                    numeric keypad's 1/End key, which the script then presses;
//                                    "on" when it arrives as the keypad's 1, "off" as End, "no
//                                    key" (and 1) when none came in time
//   acctree <class> <title>          the window's client object and its children (and theirs), as
//                                    a screen reader reads them through oleacc, one per line
//   accdo <class> <title> <name>     the default action of the client object's child of that name
//   acclisten <class> <title> <ms>   the WinEvents of the window's process, heard out of context
//   uiatree <class> <title>          the window's UI Automation root and the elements under it:
//                                    "name|control type|live setting|accelerator key", indented by
//                                    depth (Wine 8's client cannot reach a control pattern)
//   logpixels                        the screen's DPI (LOGPIXELSX) as a program started now sees it
//                                    (another process's window's own DPI cannot be read under Wine 8:
//                                    GetDpiForWindow answers 96 for it)
//   children <class> <title>         "client <width> <height>", then every descendant window:
//                                    "class|text|visible or hidden|left top right bottom", its
//                                    rectangle in the window's client coordinates
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <oleacc.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AutomationView.h"

namespace {

const char *Match(const char *s) { return std::strcmp(s, "*") == 0 ? nullptr : s; }

HWND Find(const char *cls, const char *title) { return FindWindowA(Match(cls), Match(title)); }

// Polls every 20 ms until `ready` answers true or `ms` have passed.
template <typename F> bool WaitFor(DWORD ms, F ready) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (ready())
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        Sleep(20);
    }
}

struct TWindowsOf {
    DWORD Pid;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectWindow(HWND wnd, LPARAM param) {
    auto *w = reinterpret_cast<TWindowsOf *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid == w->Pid)
        w->Found.push_back(wnd);
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD pid) {
    TWindowsOf w{pid, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&w));
    return w.Found;
}

bool HasWindow(DWORD pid, const char *cls, const char *title) {
    for (HWND wnd : WindowsOf(pid)) {
        char c[256] = {}, t[256] = {};
        GetClassNameA(wnd, c, sizeof c);
        GetWindowTextA(wnd, t, sizeof t);
        if ((!Match(cls) || std::strcmp(c, cls) == 0) && (!Match(title) || std::strcmp(t, title) == 0) &&
            IsWindowVisible(wnd))
            return true;
    }
    return false;
}

// The command line is passed through untouched: what follows the program name is exactly what
// the caller wrote, blanks and quotes included. The new process gets NUL as its standard handles:
// under Wine it would otherwise keep winprobe's standard output open, and a shell reading that
// through a pipe would wait for the started program to end.
bool Start(const char *commandLine, PROCESS_INFORMATION &pi, const char *folder = nullptr) {
    std::string line = commandLine;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &si, &pi);
    const DWORD error = GetLastError();
    CloseHandle(nul);
    if (!started) {
        std::printf("cannot start (error %lu)\n", error);
        return false;
    }
    return true;
}

int ButtonId(const char *name) {
    static const struct {
        const char *Name;
        int Id;
    } kIds[] = {{"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDYES", IDYES}, {"IDNO", IDNO}};
    for (const auto &id : kIds)
        if (std::strcmp(name, id.Name) == 0)
            return id.Id;
    return std::atoi(name);
}

BOOL CALLBACK FindStaticText(HWND child, LPARAM param) {
    char c[64] = {}, t[4096] = {};
    GetClassNameA(child, c, sizeof c);
    if (lstrcmpiA(c, "Static") == 0 && GetWindowTextA(child, t, sizeof t) > 0) {
        *reinterpret_cast<std::string *>(param) = t;
        return FALSE;
    }
    return TRUE;
}

// The text of a message box: its one static control with text (the icon's static has none).
std::string BoxText(HWND box) {
    char text[4096] = {};
    if (GetDlgItemTextA(box, 0xFFFF, text, sizeof text) > 0)
        return text;
    std::string found;
    EnumChildWindows(box, FindStaticText, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK FindDefaultButton(HWND child, LPARAM found) {
    char c[64] = {};
    GetClassNameA(child, c, sizeof c);
    if (lstrcmpiA(c, "Button") == 0 && (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        *reinterpret_cast<int *>(found) = GetDlgCtrlID(child);
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintButton(HWND child, LPARAM) {
    char c[64] = {}, t[256] = {};
    GetClassNameA(child, c, sizeof c);
    if (lstrcmpiA(c, "Button") == 0) {
        GetWindowTextA(child, t, sizeof t);
        std::printf("%d %s\n", GetDlgCtrlID(child), t);
    }
    return TRUE;
}

// Another process may hold the clipboard open for a moment: tries for up to 2 s.
bool OpenTheClipboard() {
    return WaitFor(2000, [] { return OpenClipboard(nullptr) != FALSE; });
}

// The clipboard's CF_TEXT, up to its terminator; false when there is none.
bool ClipboardText(std::string &text) {
    if (!OpenTheClipboard())
        return false;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char *p = static_cast<const char *>(GlobalLock(data))) {
            text.assign(p, strnlen(p, GlobalSize(data)));
            found = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return found;
}


// ---- What a screen reader reads: the accessible objects of a window, from outside its process ----

// IAccessible's identifier, defined here: mingw's uuid and oleacc libraries both define the symbol.
const IID kAccessibleIid = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

std::string Utf8(BSTR text) {
    if (!text)
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    SysFreeString(text);
    return out;
}

VARIANT ChildId(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// role|name|value|shortcut|default action|state|left top width height
std::string Describe(IAccessible *acc, long id) {
    const VARIANT child = ChildId(id);
    BSTR name = nullptr, value = nullptr, shortcut = nullptr, action = nullptr;
    VARIANT role, state;
    VariantInit(&role);
    VariantInit(&state);
    acc->get_accName(child, &name);
    acc->get_accValue(child, &value);
    acc->get_accKeyboardShortcut(child, &shortcut);
    acc->get_accDefaultAction(child, &action);
    acc->get_accRole(child, &role);
    acc->get_accState(child, &state);
    long l = 0, t = 0, w = 0, h = 0;
    acc->accLocation(&l, &t, &w, &h, child);
    char tail[96];
    std::snprintf(tail, sizeof tail, "|%ld|%ld %ld %ld %ld", state.vt == VT_I4 ? state.lVal : -1L, l, t, w, h);
    return std::to_string(role.vt == VT_I4 ? role.lVal : -1L) + "|" + Utf8(name) + "|" + Utf8(value) + "|" +
           Utf8(shortcut) + "|" + Utf8(action) + tail;
}

// A child window's object stands for the window: what a screen reader reads is its client object,
// which replaces kid (released); any other object is kid itself. child: the window, if any.
IAccessible *ClientOf(IAccessible *kid, HWND wnd, HWND *child = nullptr) {
    HWND window = nullptr;
    IAccessible *inner = nullptr;
    if (kid && SUCCEEDED(WindowFromAccessibleObject(kid, &window)) && window && window != wnd &&
        SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kAccessibleIid,
                                             reinterpret_cast<void **>(&inner))) &&
        inner) {
        kid->Release();
        kid = inner;
        if (child)
            *child = window;
    }
    return kid;
}

// The children of a window's client object as full objects (simple children are left out).
std::vector<IAccessible *> AccessibleKids(HWND wnd, IAccessible **client) {
    std::vector<IAccessible *> kids;
    *client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(wnd, static_cast<DWORD>(OBJID_CLIENT), kAccessibleIid,
                                          reinterpret_cast<void **>(client))) ||
        !*client)
        return kids;
    long count = 0;
    (*client)->get_accChildCount(&count);
    std::vector<VARIANT> children(count > 0 ? count : 0);
    long got = 0;
    if (count > 0)
        AccessibleChildren(*client, 0, count, children.data(), &got);
    for (long i = 0; i < got; ++i) {
        IAccessible *kid = nullptr;
        if (children[i].vt == VT_DISPATCH && children[i].pdispVal) {
            children[i].pdispVal->QueryInterface(kAccessibleIid, reinterpret_cast<void **>(&kid));
            children[i].pdispVal->Release();
        }
        kid = ClientOf(kid, wnd);
        if (kid)
            kids.push_back(kid);
    }
    return kids;
}

// One object and, indented, what is under it: its simple children, and its full children (a child
// window by its client object), three levels deep at most.
void PrintAccessible(IAccessible *acc, HWND wnd, int depth) {
    std::printf("%*s%s\n", depth * 2, "", Describe(acc, CHILDID_SELF).c_str());
    long count = 0;
    acc->get_accChildCount(&count);
    if (count <= 0 || depth >= 3)
        return;
    std::vector<VARIANT> children(count);
    long got = 0;
    AccessibleChildren(acc, 0, count, children.data(), &got);
    for (long i = 0; i < got; ++i) {
        if (children[i].vt == VT_I4) {
            std::printf("%*s%s\n", (depth + 1) * 2, "", Describe(acc, children[i].lVal).c_str());
            continue;
        }
        IAccessible *kid = nullptr;
        if (children[i].vt == VT_DISPATCH && children[i].pdispVal) {
            children[i].pdispVal->QueryInterface(kAccessibleIid, reinterpret_cast<void **>(&kid));
            children[i].pdispVal->Release();
        }
        HWND child = nullptr;
        kid = ClientOf(kid, wnd, &child);
        if (kid) {
            PrintAccessible(kid, child ? child : wnd, depth + 1);
            kid->Release();
        }
    }
}

void CALLBACK HeardEvent(HWINEVENTHOOK, DWORD event, HWND wnd, LONG object, LONG child, DWORD, DWORD) {
    IAccessible *acc = nullptr;
    VARIANT id;
    VariantInit(&id);
    std::string name = "?";
    if (SUCCEEDED(AccessibleObjectFromEvent(wnd, object, child, &acc, &id)) && acc) {
        BSTR text = nullptr;
        acc->get_accName(id, &text);
        name = Utf8(text);
        acc->Release();
    }
    std::printf("%04lx|%ld|%s\n", event, static_cast<long>(child), name.c_str());
}

int Usage() {
    std::fprintf(stderr, "usage: winprobe client|origin|rect|exists|pid|hide|show <class> <title>\n"
                         "       winprobe wait|waitgone <class> <title> <ms>\n"
                         "       winprobe wait <class> <title> <ms> visible|hidden\n"
                         "       winprobe box <caption> <ms> | buttons <caption> | press <caption> <id>\n"
                         "       winprobe launch <class> <title> <ms> <command line>\n"
                         "       winprobe run <ms> <command line>\n"
                         "       winprobe windows <pid> | closepid <pid> <ms> [<class>] | kill <pid>\n"
                         "       winprobe endsession <pid> <ms> | minimize|minbutton|listfits <class> <title>\n"
                         "       winprobe trayicon|traydelete <class> <title>\n"
                         "       winprobe taskbarcreated | runin <folder> <ms> <command line>\n"
                         "       winprobe defbutton <caption> | special <csidl> | hold <path> <ms> [read]\n"
                         "       winprobe waitexit <pid> <ms> | waitactive <class> <title> <ms>\n"
                         "       winprobe topmost <class> <title> | tray | menu <pid> <ms> | numlock <ms>\n"
                         "       winprobe clipboard [<ms>] | emptyclipboard | procs <file name>\n"
                         "       winprobe acctree <class> <title> | accdo <class> <title> <name>\n"
                         "       winprobe acclisten <class> <title> <ms>\n"
                         "       winprobe uiatree <class> <title>\n"
                         "       winprobe logpixels | children <class> <title>\n");
    return 2;
}

int NotFound() {
    std::printf("not found\n");
    return 1;
}

} // namespace

// The window of "numlock": remembers whether the keypad's 1/End key came as 1 or as End.
UINT numLockProbeKey = 0;

LRESULT CALLBACK NumLockProbeProc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_KEYDOWN && (w == VK_NUMPAD1 || w == VK_END)) {
        numLockProbeKey = static_cast<UINT>(w);
        DestroyWindow(wnd);
    } else if (msg == WM_TIMER) {
        DestroyWindow(wnd);
    } else if (msg == WM_DESTROY) {
        PostQuitMessage(0);
    }
    return DefWindowProcA(wnd, msg, w, l);
}

// For a started process: waits up to ms for its window of that class and title, or its end, and prints
// "window PID", "timeout PID" or "exit CODE"; 0 only for a shown window of a running process.
int AwaitWindow(PROCESS_INFORMATION &pi, const char *cls, const char *title, DWORD ms) {
    CloseHandle(pi.hThread);
    DWORD code = STILL_ACTIVE;
    const bool shown = WaitFor(ms, [&] {
        return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0 || HasWindow(pi.dwProcessId, cls, title);
    });
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
        GetExitCodeProcess(pi.hProcess, &code);
        std::printf("exit %lu\n", code);
    } else {
        std::printf("%s %lu\n", shown ? "window" : "timeout", pi.dwProcessId);
    }
    CloseHandle(pi.hProcess);
    return shown && code == STILL_ACTIVE ? 0 : 1;
}

int main(int argc, char **argv) {
    // Plain "\n" line ends and no buffering: the answers are read by shell scripts, also while a
    // subcommand is still waiting.
    _setmode(_fileno(stdout), _O_BINARY);
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2)
        return Usage();
    const std::string cmd = argv[1];
    const int n = argc - 2; // arguments after the subcommand
    char **a = argv + 2;

    if ((cmd == "client" || cmd == "origin" || cmd == "rect" || cmd == "exists" || cmd == "pid" ||
         cmd == "hide" || cmd == "show") &&
        n == 2) {
        HWND wnd = Find(a[0], a[1]);
        if (!wnd)
            return NotFound();
        if (cmd == "client") {
            RECT r;
            GetClientRect(wnd, &r);
            std::printf("%ld %ld\n", r.right - r.left, r.bottom - r.top);
        } else if (cmd == "origin") {
            POINT p{0, 0};
            ClientToScreen(wnd, &p);
            std::printf("%ld %ld\n", p.x, p.y);
        } else if (cmd == "rect") {
            RECT r;
            GetWindowRect(wnd, &r);
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        } else if (cmd == "exists") {
            std::printf("%s\n", IsWindowVisible(wnd) ? "visible" : "hidden");
        } else if (cmd == "pid") {
            DWORD pid = 0;
            GetWindowThreadProcessId(wnd, &pid);
            std::printf("%lu\n", pid);
        } else {
            ShowWindow(wnd, cmd == "hide" ? SW_HIDE : SW_SHOW);
            // ShowWindow of another thread's window returns before that thread has handled it.
            const bool want = cmd == "show";
            if (!WaitFor(5000, [&] { return (IsWindowVisible(wnd) != FALSE) == want; }))
                return NotFound();
            std::printf("%s\n", want ? "visible" : "hidden");
        }
        return 0;
    }
    if (cmd == "wait" && n == 4) {
        const bool visible = std::strcmp(a[3], "visible") == 0;
        if (!visible && std::strcmp(a[3], "hidden") != 0)
            return Usage();
        HWND wnd = nullptr;
        const bool reached = WaitFor(std::strtoul(a[2], nullptr, 10), [&] {
            wnd = Find(a[0], a[1]);
            return wnd && (IsWindowVisible(wnd) != FALSE) == visible;
        });
        if (!wnd)
            return NotFound();
        std::printf("%s\n", IsWindowVisible(wnd) ? "visible" : "hidden");
        return reached ? 0 : 1;
    }
    if ((cmd == "wait" || cmd == "waitgone") && n == 3) {
        const DWORD ms = std::strtoul(a[2], nullptr, 10);
        if (cmd == "waitgone") {
            if (!WaitFor(ms, [&] { return Find(a[0], a[1]) == nullptr; })) {
                std::printf("still there\n");
                return 1;
            }
            std::printf("gone\n");
            return 0;
        }
        HWND wnd = nullptr;
        if (!WaitFor(ms, [&] { return (wnd = Find(a[0], a[1])) != nullptr; }))
            return NotFound();
        std::printf("%s\n", IsWindowVisible(wnd) ? "visible" : "hidden");
        return 0;
    }
    if (cmd == "box" && n == 2) {
        HWND box = nullptr;
        if (!WaitFor(std::strtoul(a[1], nullptr, 10), [&] { return (box = FindWindowA("#32770", Match(a[0]))) != nullptr; }))
            return NotFound();
        // The box exists before its text is set: wait for the text too.
        std::string text;
        WaitFor(2000, [&] { return !(text = BoxText(box)).empty(); });
        std::printf("%s\n", text.c_str());
        return 0;
    }
    if (cmd == "buttons" && n == 1) {
        HWND box = FindWindowA("#32770", Match(a[0]));
        if (!box)
            return NotFound();
        EnumChildWindows(box, PrintButton, 0);
        return 0;
    }
    if (cmd == "defbutton" && n == 1) {
        HWND box = FindWindowA("#32770", Match(a[0]));
        if (!box)
            return NotFound();
        // The button drawn as the default one (what Enter presses).
        int id = 0;
        EnumChildWindows(box, FindDefaultButton, reinterpret_cast<LPARAM>(&id));
        if (!id)
            return NotFound();
        std::printf("%d\n", id);
        return 0;
    }
    if (cmd == "special" && n == 1) {
        char path[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathA(nullptr, std::atoi(a[0]), nullptr, SHGFP_TYPE_CURRENT, path)))
            return NotFound();
        std::printf("%s\n", path);
        return 0;
    }
    if (cmd == "hold" && (n == 2 || (n == 3 && std::strcmp(a[2], "read") == 0))) {
        const DWORD share = n == 3 ? FILE_SHARE_READ : 0;
        HANDLE file = CreateFileA(a[0], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            std::printf("cannot open (error %lu)\n", GetLastError());
            return 1;
        }
        std::printf("held %lu\n", GetCurrentProcessId()); // its Windows process id, for `kill`
        Sleep(std::strtoul(a[1], nullptr, 10));
        CloseHandle(file);
        std::printf("released\n");
        return 0;
    }
    if (cmd == "press" && n == 2) {
        HWND box = FindWindowA("#32770", Match(a[0]));
        if (!box)
            return NotFound();
        const int id = ButtonId(a[1]);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
        std::printf("pressed %d\n", id);
        return 0;
    }
    if (cmd == "launch" && n == 4) {
        PROCESS_INFORMATION pi;
        if (!Start(a[3], pi))
            return 1;
        return AwaitWindow(pi, a[0], a[1], std::strtoul(a[2], nullptr, 10));
    }
    if ((cmd == "run" && n == 2) || (cmd == "runin" && n == 3)) {
        if (cmd == "runin") {
            ++a; // the rest reads as for run
        }
        PROCESS_INFORMATION pi;
        if (!Start(a[1], pi, cmd == "runin" ? a[-1] : nullptr))
            return 1;
        CloseHandle(pi.hThread);
        std::printf("pid %lu\n", pi.dwProcessId);
        int result = 0;
        if (WaitForSingleObject(pi.hProcess, std::strtoul(a[0], nullptr, 10)) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            std::printf("exit %lu\n", code);
        } else {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 5000);
            std::printf("timeout\n");
            result = 1;
        }
        CloseHandle(pi.hProcess);
        return result;
    }
    if (cmd == "windows" && n == 1) {
        for (HWND wnd : WindowsOf(std::strtoul(a[0], nullptr, 10))) {
            char c[256] = {}, t[256] = {};
            GetClassNameA(wnd, c, sizeof c);
            GetWindowTextA(wnd, t, sizeof t);
            std::printf("%s|%s|%s\n", c, t, IsWindowVisible(wnd) ? "visible" : "hidden");
        }
        return 0;
    }
    if (cmd == "closepid" && (n == 2 || n == 3)) {
        const DWORD pid = std::strtoul(a[0], nullptr, 10);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
        if (!process) {
            std::printf("gone\n");
            return 0;
        }
        DWORD code = 0;
        if (GetExitCodeProcess(process, &code) && code != STILL_ACTIVE) {
            std::printf("exit %lu\n", code);
            CloseHandle(process);
            return 0;
        }
        for (HWND wnd : WindowsOf(pid)) {
            char c[256] = {};
            GetClassNameA(wnd, c, sizeof c);
            if (n == 3 ? std::strcmp(c, a[2]) == 0 : IsWindowVisible(wnd) != FALSE) {
                DWORD_PTR answer = 0;
                SendMessageTimeoutA(wnd, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer);
                PostMessageA(wnd, WM_CLOSE, 0, 0);
            }
        }
        if (WaitForSingleObject(process, std::strtoul(a[1], nullptr, 10)) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process, &code);
            std::printf("exit %lu\n", code);
        } else {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            std::printf("terminated\n");
        }
        CloseHandle(process);
        return 0;
    }
    if (cmd == "endsession" && n == 2) {
        const DWORD pid = std::strtoul(a[0], nullptr, 10);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
        if (!process)
            return NotFound();
        // Every top-level window is asked first, hidden ones too; then every one is told.
        const std::vector<HWND> windows = WindowsOf(pid);
        DWORD_PTR answer = 0;
        for (HWND wnd : windows)
            SendMessageTimeoutA(wnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
        for (HWND wnd : windows)
            SendMessageTimeoutA(wnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
        // Right after the messages: the icon must be gone already, not left to the shell to notice.
        bool icon = false;
        for (HWND wnd : windows) {
            NOTIFYICONDATAA data{};
            data.cbSize = NOTIFYICONDATAA_V1_SIZE;
            data.hWnd = wnd;
            data.uID = 1;
            icon = icon || Shell_NotifyIconA(NIM_MODIFY, &data);
        }
        int result = 0;
        if (WaitForSingleObject(process, std::strtoul(a[1], nullptr, 10)) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process, &code);
            std::printf("exit %lu\n", code);
        } else {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            std::printf("running\n");
            result = 1;
        }
        std::printf("%s\n", icon ? "icon" : "no icon");
        CloseHandle(process);
        return result;
    }
    if ((cmd == "minimize" || cmd == "trayicon" || cmd == "traydelete" || cmd == "minbutton" || cmd == "listfits") &&
        n == 2) {
        HWND wnd = Find(a[0], a[1]);
        if (!wnd)
            return NotFound();
        if (cmd == "minbutton") {
            // Along the middle of the caption, from the right edge leftward, as the window answers.
            RECT r;
            GetWindowRect(wnd, &r);
            POINT origin{0, 0};
            ClientToScreen(wnd, &origin);
            const int y = (r.top + origin.y) / 2;
            for (int x = r.right - 1; x > r.left; --x) {
                DWORD_PTR hit = 0;
                SendMessageTimeoutA(wnd, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit);
                if (hit == HTMINBUTTON) {
                    std::printf("%d %d\n", x - 4, y);
                    return 0;
                }
            }
            return NotFound();
        }
        if (cmd == "listfits") {
            HWND list = FindWindowExA(wnd, nullptr, "ListBox", nullptr);
            if (!list)
                return NotFound();
            RECT client;
            GetClientRect(list, &client);
            HDC dc = GetDC(nullptr);
            HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
            std::string cut;
            for (LRESULT i = 0; i < count && cut.empty(); ++i) {
                // Read as wide text, as listitems does: Wine hands an ANSI caller another process's
                // owner-drawn items as wide characters, so an ANSI buffer would hold the first letter.
                WCHAR wide[512] = {};
                char text[1024] = {};
                if (SendMessageW(list, LB_GETTEXTLEN, i, 0) >= static_cast<LRESULT>(std::size(wide)))
                    continue;
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
                WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
                SIZE size{};
                GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
                if (size.cx + 2 > client.right) // an item's text starts 2 pixels in
                    cut = text;
            }
            SelectObject(dc, old);
            ReleaseDC(nullptr, dc);
            if (!cut.empty())
                std::printf("cut %s\n", cut.c_str());
            else
                std::printf("fits %ld\n", static_cast<long>(count));
            return 0;
        }
        if (cmd == "minimize") {
            ShowWindow(wnd, SW_MINIMIZE);
            if (!WaitFor(5000, [&] { return IsIconic(wnd) != FALSE; }))
                return NotFound();
            std::printf("minimized\n");
            return 0;
        }
        NOTIFYICONDATAA icon{};
        icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
        icon.hWnd = wnd;
        icon.uID = 1;
        if (cmd == "traydelete") {
            const bool deleted = Shell_NotifyIconA(NIM_DELETE, &icon) != FALSE;
            std::printf("%s\n", deleted ? "deleted" : "no icon");
            return deleted ? 0 : 1;
        }
        std::printf("%s\n", Shell_NotifyIconA(NIM_MODIFY, &icon) ? "icon" : "no icon");
        return 0;
    }
    if (cmd == "taskbarcreated" && n == 0) {
        const UINT message = RegisterWindowMessageA("TaskbarCreated");
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        std::printf("sent\n");
        return 0;
    }
    // ---- The installer: a starter's show command, its window's controls, shortcuts ----
    //   launchshow <show> <class> <title> <ms> <command line>
    //        as launch, with the process told this show command through STARTF_USESHOWWINDOW (a
    //        number, or SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINNOACTIVE), as the shell passes a caller's
    //        show command on
    //   child <class> <title> <child class> <child text|*>
    //        the screen rectangle (left top right bottom) of the window's first descendant of that
    //        class (and text)
    //   childtext <class> <title> <child class>
    //        the text of the window's first descendant of that class
    //   listitems <class> <title>
    //        the items of the window's first list box that show whole: "index|text|left top right
    //        bottom" per line, in screen coordinates
    //   link <path>  a shortcut's target and its description, one per line
    if ((cmd == "child" && n == 4) || (cmd == "childtext" && n == 3) || (cmd == "listitems" && n == 2)) {
        struct TSearch {
            const char *Class, *Text;
            HWND Found;
            static BOOL CALLBACK Each(HWND child, LPARAM param) {
                auto *s = reinterpret_cast<TSearch *>(param);
                char c[64] = {}, t[256] = {};
                GetClassNameA(child, c, sizeof c);
                GetWindowTextA(child, t, sizeof t);
                if (lstrcmpiA(c, s->Class) == 0 && (!Match(s->Text) || std::strcmp(t, s->Text) == 0)) {
                    s->Found = child;
                    return FALSE;
                }
                return TRUE;
            }
        };
        HWND wnd = Find(a[0], a[1]);
        if (!wnd)
            return NotFound();
        TSearch search{cmd == "listitems" ? "ListBox" : a[2], cmd == "child" ? a[3] : "*", nullptr};
        EnumChildWindows(wnd, TSearch::Each, reinterpret_cast<LPARAM>(&search));
        if (!search.Found)
            return NotFound();
        if (cmd == "child") {
            RECT r;
            GetWindowRect(search.Found, &r);
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        } else if (cmd == "childtext") {
            char text[1024] = {};
            SendMessageA(search.Found, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
            std::printf("%s\n", text);
        } else {
            RECT client;
            GetClientRect(search.Found, &client);
            const LRESULT count = SendMessageA(search.Found, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                RECT r;
                // Read as wide text: Wine hands an ANSI caller another process's owner-drawn items
                // as wide characters.
                WCHAR wide[512] = {};
                char text[1024] = {};
                if (SendMessageW(search.Found, LB_GETTEXTLEN, i, 0) >= static_cast<LRESULT>(std::size(wide)) ||
                    SendMessageA(search.Found, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) == LB_ERR ||
                    r.top < 0 || r.bottom > client.bottom)
                    continue;
                SendMessageW(search.Found, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
                WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
                MapWindowPoints(search.Found, nullptr, reinterpret_cast<POINT *>(&r), 2);
                std::printf("%ld|%s|%ld %ld %ld %ld\n", static_cast<long>(i), text, r.left, r.top, r.right, r.bottom);
            }
            std::fflush(stdout);
        }
        return 0;
    }
    if (cmd == "link" && n == 1) {
        CoInitialize(nullptr);
        IShellLinkA *link = nullptr;
        IPersistFile *file = nullptr;
        char target[MAX_PATH] = {}, description[INFOTIPSIZE] = {};
        WCHAR wide[MAX_PATH];
        const bool read =
            SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void **>(&link))) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
            MultiByteToWideChar(CP_ACP, 0, a[0], -1, wide, MAX_PATH) && SUCCEEDED(file->Load(wide, STGM_READ)) &&
            SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
            SUCCEEDED(link->GetDescription(description, INFOTIPSIZE));
        if (file)
            file->Release();
        if (link)
            link->Release();
        CoUninitialize();
        if (!read)
            return NotFound();
        std::printf("%s\n%s\n", target, description);
        return 0;
    }
    if (cmd == "launchshow" && n == 5) {
        static const struct {
            const char *Name;
            WORD Show;
        } kShows[] = {{"SW_HIDE", SW_HIDE}, {"SW_SHOWNORMAL", SW_SHOWNORMAL}, {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE}};
        WORD show = static_cast<WORD>(std::atoi(a[0]));
        for (const auto &s : kShows)
            if (std::strcmp(a[0], s.Name) == 0)
                show = s.Show;
        std::string line = a[4];
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = show;
        PROCESS_INFORMATION pi;
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            std::printf("cannot start (error %lu)\n", GetLastError());
            return 1;
        }
        return AwaitWindow(pi, a[1], a[2], std::strtoul(a[3], nullptr, 10));
    }
    if ((cmd == "acctree" && n == 2) || (cmd == "accdo" && n == 3) || (cmd == "acclisten" && n == 3)) {
        HWND wnd = FindWindowA(a[0], a[1]);
        if (!wnd)
            return NotFound();
        CoInitialize(nullptr);
        if (cmd == "acclisten") { // the window's process's events, out of context, for a time
            DWORD pid = 0;
            GetWindowThreadProcessId(wnd, &pid);
            HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_STATECHANGE, 0x8019, nullptr, HeardEvent, pid, 0,
                                                 WINEVENT_OUTOFCONTEXT);
            std::printf(hook ? "listening\n" : "no hook\n");
            const DWORD end = GetTickCount() + std::strtoul(a[2], nullptr, 10);
            for (DWORD now = GetTickCount(); hook && now < end; now = GetTickCount()) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
            }
            if (hook)
                UnhookWinEvent(hook);
            std::printf("end\n");
            return 0;
        }
        IAccessible *client = nullptr;
        const std::vector<IAccessible *> kids = AccessibleKids(wnd, &client);
        if (!client)
            return NotFound();
        int result = 0;
        if (cmd == "acctree") {
            std::printf("%s\n", Describe(client, CHILDID_SELF).c_str());
            for (IAccessible *kid : kids)
                PrintAccessible(kid, wnd, 1);
        } else { // accdo: the default action of the child of that name
            result = 1;
            for (IAccessible *kid : kids) {
                BSTR name = nullptr;
                kid->get_accName(ChildId(CHILDID_SELF), &name);
                if (result && Utf8(name) == a[2]) {
                    const HRESULT hr = kid->accDoDefaultAction(ChildId(CHILDID_SELF));
                    std::printf(SUCCEEDED(hr) ? "done\n" : "refused %08lx\n", static_cast<unsigned long>(hr));
                    result = SUCCEEDED(hr) ? 0 : 1;
                }
            }
            if (result)
                std::printf("no such child\n");
        }
        for (IAccessible *kid : kids)
            kid->Release();
        client->Release();
        return result;
    }
    if (cmd == "uiatree" && n == 2) {
        HWND wnd = FindWindowA(a[0], a[1]);
        if (!wnd)
            return NotFound();
        CoInitialize(nullptr);
        const std::vector<TAutomationView> tree = ReadAutomation(wnd);
        for (const TAutomationView &e : tree)
            std::printf("%*s%s|%ld|live %ld|%s\n", e.Depth * 2, "", e.Name.c_str(), e.ControlType, e.LiveSetting,
                        e.AcceleratorKey.c_str());
        return tree.empty() ? NotFound() : 0;
    }
    if (cmd == "procs" && n == 1) { // how many processes run the program of that file name
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return NotFound();
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        int count = 0;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            count += lstrcmpiA(entry.szExeFile, a[0]) == 0;
        CloseHandle(snapshot);
        std::printf("%d\n", count);
        return 0;
    }
    if (cmd == "kill" && n == 1) {
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, std::strtoul(a[0], nullptr, 10));
        if (!process) {
            std::printf("gone\n");
            return 0;
        }
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
        std::printf("terminated\n");
        return 0;
    }
    if (cmd == "clipboard" && n <= 1) {
        std::string text;
        bool found = false;
        WaitFor(n == 1 ? std::strtoul(a[0], nullptr, 10) : 0, [&] { return found = ClipboardText(text); });
        if (!found) {
            std::printf("no text\n");
            return 1;
        }
        std::printf("%s\n", text.c_str());
        return 0;
    }
    if (cmd == "emptyclipboard" && n == 0) {
        if (!OpenTheClipboard()) {
            std::printf("clipboard busy\n");
            return 1;
        }
        EmptyClipboard();
        CloseClipboard();
        std::printf("empty\n");
        return 0;
    }
    if (cmd == "waitexit" && (n == 2 || (n == 3 && std::strcmp(a[2], "watching") == 0))) {
        const DWORD pid = std::strtoul(a[0], nullptr, 10);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (!process) {
            std::printf("gone\n");
            return 0;
        }
        if (n == 3)
            std::printf("watching\n"); // the process can end now: its exit code is kept for us
        if (WaitForSingleObject(process, std::strtoul(a[1], nullptr, 10)) != WAIT_OBJECT_0) {
            CloseHandle(process);
            std::printf("running\n");
            return 1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        std::printf("exit %lu\n", code);
        return 0;
    }
    if (cmd == "waitactive" && n == 3) {
        HWND wnd = nullptr;
        const bool active = WaitFor(std::strtoul(a[2], nullptr, 10), [&] {
            wnd = Find(a[0], a[1]);
            return wnd && GetForegroundWindow() == wnd;
        });
        if (!wnd)
            return NotFound();
        std::printf("%s\n", active ? "active" : "inactive");
        return active ? 0 : 1;
    }
    if (cmd == "topmost" && n == 2) {
        HWND wnd = Find(a[0], a[1]);
        if (!wnd)
            return NotFound();
        std::printf("%s\n", (GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) ? "topmost" : "not topmost");
        return 0;
    }
    if (cmd == "numlock" && n == 1) {
        // A window of our own takes the keyboard focus and waits for the numeric keypad's 1/End
        // key, which the script presses: it arrives as the keypad's 1 when the X server's Num Lock
        // is on and as End when it is off. (GetKeyState's toggle is Windows' own and lags behind X's:
        // in a new process it answered "off" here with X's Num Lock on.)
        WNDCLASSA wc{};
        wc.lpfnWndProc = NumLockProbeProc;
        wc.lpszClassName = "WinprobeKeys";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassA(&wc);
        HWND wnd = CreateWindowExA(WS_EX_TOPMOST, "WinprobeKeys", "winprobe keys", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                   400, 300, 120, 40, nullptr, nullptr, nullptr, nullptr);
        if (!wnd)
            return NotFound();
        SetForegroundWindow(wnd);
        SetFocus(wnd);
        SetTimer(wnd, 1, std::strtoul(a[0], nullptr, 10), nullptr);
        std::printf("ready\n");
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!numLockProbeKey) {
            std::printf("no key\n");
            return 1;
        }
        std::printf("%s\n", numLockProbeKey == VK_NUMPAD1 ? "on" : "off");
        return 0;
    }
    if (cmd == "tray" && n == 0) {
        HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
        if (!tray || !IsWindowVisible(tray))
            return NotFound();
        RECT r;
        GetClientRect(tray, &r);
        MapWindowPoints(tray, nullptr, reinterpret_cast<POINT *>(&r), 2);
        std::printf("%ld %ld %ld %ld %d\n", r.left, r.top, r.right, r.bottom, GetSystemMetrics(SM_CXSMICON) + 4);
        return 0;
    }
    if (cmd == "menu" && n == 2) {
        const DWORD pid = std::strtoul(a[0], nullptr, 10);
        HWND menu = nullptr;
        const bool shown = WaitFor(std::strtoul(a[1], nullptr, 10), [&] {
            for (HWND wnd : WindowsOf(pid)) {
                char c[64] = {};
                GetClassNameA(wnd, c, sizeof c);
                if (std::strcmp(c, "#32768") == 0 && IsWindowVisible(wnd)) {
                    menu = wnd;
                    return true;
                }
            }
            return false;
        });
        if (!shown)
            return NotFound();
        RECT r;
        GetWindowRect(menu, &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return 0;
    }
    if (cmd == "logpixels" && n == 0) {
        HDC dc = GetDC(nullptr);
        std::printf("%d\n", GetDeviceCaps(dc, LOGPIXELSX));
        ReleaseDC(nullptr, dc);
        return 0;
    }
    if (cmd == "children" && n == 2) {
        struct TChildren {
            HWND Top;
            static BOOL CALLBACK Each(HWND child, LPARAM param) {
                const HWND top = reinterpret_cast<TChildren *>(param)->Top;
                char c[64] = {}, t[256] = {};
                GetClassNameA(child, c, sizeof c);
                GetWindowTextA(child, t, sizeof t);
                for (char *p = t; *p; ++p)
                    if (*p == '\r' || *p == '\n' || *p == '|')
                        *p = ' ';
                RECT r;
                GetWindowRect(child, &r);
                MapWindowPoints(nullptr, top, reinterpret_cast<POINT *>(&r), 2);
                std::printf("%s|%s|%s|%ld %ld %ld %ld\n", c, t, IsWindowVisible(child) ? "visible" : "hidden", r.left,
                            r.top, r.right, r.bottom);
                return TRUE;
            }
        };
        HWND wnd = Find(a[0], a[1]);
        if (!wnd)
            return NotFound();
        RECT client;
        GetClientRect(wnd, &client);
        std::printf("client %ld %ld\n", client.right, client.bottom);
        TChildren children{wnd};
        EnumChildWindows(wnd, TChildren::Each, reinterpret_cast<LPARAM>(&children));
        return 0;
    }
    return Usage();
}
