// Start-up benchmark: starts a program again and again and measures, for each start, the time from
// CreateProcess until its window is on the screen and painted and its message loop waits for input,
// and its working set at that moment. Then it closes the program (WM_CLOSE to its visible windows;
// for one still running half a second later, the end of the session), waits for it to end and pauses
// before the next start.
//
// "Painted and waiting" is decided from outside, in three steps: WaitForInputIdle (the process has
// once waited for input; a program may do so before its window exists, for instance while it
// peeks at messages during start-up), then a visible top-level window of the process, then a
// message sent to that window is answered (its thread is back in its message loop) while the
// window has no region left to paint.
//
//   startup_launcher [--runs N] [--warmup N] <program> [<program> ...]
//
// Prints each measured start and then, per program, the medians:
//   median C:\bench\empty_window.exe start_ms 123.4 working_set_kb 5678
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TWindowsOf {
    DWORD Pid;
    bool VisibleOnly;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectWindow(HWND wnd, LPARAM param) {
    auto *w = reinterpret_cast<TWindowsOf *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid == w->Pid && (!w->VisibleOnly || IsWindowVisible(wnd)))
        w->Found.push_back(wnd);
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD pid, bool visibleOnly) {
    TWindowsOf windows{pid, visibleOnly, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows.Found;
}

std::vector<HWND> VisibleWindowsOf(DWORD pid) { return WindowsOf(pid, true); }

// Ends a program as the end of the session does, in the order Windows sends the messages: every
// top-level window is asked WM_QUERYENDSESSION, then told WM_ENDSESSION.
void EndSessionOf(DWORD pid) {
    const std::vector<HWND> windows = WindowsOf(pid, false);
    DWORD_PTR answer;
    for (HWND wnd : windows)
        SendMessageTimeoutA(wnd, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000, &answer);
    for (HWND wnd : windows)
        SendMessageTimeoutA(wnd, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000, &answer);
}

bool WaitUntilPainted(const PROCESS_INFORMATION &pi) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 30000) {
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0)
            return false; // ended before it showed anything
        std::vector<HWND> windows = VisibleWindowsOf(pi.dwProcessId);
        if (!windows.empty()) {
            DWORD_PTR answer;
            if (SendMessageTimeoutA(windows.front(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer) &&
                !GetUpdateRect(windows.front(), nullptr, FALSE))
                return true;
        }
        Sleep(1);
    }
    return false;
}

template <typename T> T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct TSample {
    double Ms;
    SIZE_T WorkingSet;
    bool Terminated; // did not end after WM_CLOSE
};

bool StartOnce(const std::string &program, TSample &sample) {
    // Run the program from its own folder, as a shortcut would, so that it finds its companions.
    std::string folder = program.substr(0, program.find_last_of("\\/") + 1);
    std::string line = "\"" + program + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER frequency, start, idle;
    QueryPerformanceFrequency(&frequency);
    // Under Wine a start now and then fails at once with ERROR_INTERNAL_ERROR and the next one works:
    // such a start is made again, up to twice, after a pause, and timed from its own beginning.
    for (int attempt = 1;; ++attempt) {
        QueryPerformanceCounter(&start);
        if (CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &si, &pi))
            break;
        const DWORD error = GetLastError();
        std::fprintf(stderr, "cannot start %s (error %lu)%s\n", program.c_str(), error,
                     attempt < 3 ? ", trying again" : "");
        if (attempt == 3)
            return false;
        Sleep(1000);
    }
    const bool ready = WaitForInputIdle(pi.hProcess, 30000) == 0 && WaitUntilPainted(pi);
    QueryPerformanceCounter(&idle);
    CloseHandle(pi.hThread);
    if (!ready) {
        std::fprintf(stderr, "%s did not show a painted window within 30 s\n", program.c_str());
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hProcess);
        return false;
    }
    sample.Ms = 1000.0 * static_cast<double>(idle.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    sample.WorkingSet = GetProcessMemoryInfo(pi.hProcess, &counters, sizeof counters) ? counters.WorkingSetSize : 0;

    // Close it the way a user would, and make sure it is gone before the next start: a program
    // still ending would compete with the next one for the processor. A program that only hides
    // when its window is closed (to its tray icon) is ended as at log-off, so that it takes its tray
    // icon away itself: icons left behind by killed programs would slow every later start.
    for (HWND wnd : VisibleWindowsOf(pi.dwProcessId))
        PostMessageA(wnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 500) != WAIT_OBJECT_0)
        EndSessionOf(pi.dwProcessId);
    sample.Terminated = WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0;
    if (sample.Terminated) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hProcess);
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: startup_launcher [--runs N] [--warmup N] <program> [<program> ...]\n");
    return 2;
}

// The pause after each program's end, in milliseconds.
constexpr DWORD kPauseMs = 300;

struct TProgram {
    std::string Path;
    std::vector<double> Times;
    std::vector<SIZE_T> Sets;
    int Terminated = 0;
};

} // namespace

int main(int argc, char **argv) {
    int runs = 20, warmup = 2, i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--warmup") == 0)
            warmup = std::atoi(argv[i + 1]);
        else
            return Usage();
    }
    if (i >= argc || runs < 1 || warmup < 0)
        return Usage();
    std::vector<TProgram> programs;
    for (; i < argc; ++i)
        programs.push_back(TProgram{argv[i], {}, {}, 0});

    // The programs take turns, so that a change of load on the machine during the run falls on
    // all of them alike, each round starting with the next one, so that each follows each other as
    // often: what a program leaves to the system at its end (its tray icon taken away, its sound
    // ended) must not fall on one of them more than on another. A pause after each end lets that
    // work finish before the next start.
    const int count = static_cast<int>(programs.size());
    for (int run = -warmup; run < runs; ++run) {
        for (int turn = 0; turn < count; ++turn) {
            TProgram &program = programs[((run + warmup) + turn) % count];
            TSample sample{};
            if (!StartOnce(program.Path, sample))
                return 1;
            Sleep(kPauseMs);
            program.Terminated += sample.Terminated;
            if (run < 0)
                continue;
            program.Times.push_back(sample.Ms);
            program.Sets.push_back(sample.WorkingSet);
            std::printf("start %2d: %8.1f ms  working set %8llu KB  %s\n", run + 1, sample.Ms,
                        static_cast<unsigned long long>(sample.WorkingSet / 1024), program.Path.c_str());
        }
    }
    for (const TProgram &program : programs) {
        if (program.Terminated)
            std::printf("note: %d start(s) of %s did not end after WM_CLOSE and were terminated\n",
                        program.Terminated, program.Path.c_str());
        std::printf("median %s start_ms %.1f working_set_kb %llu\n", program.Path.c_str(), Median(program.Times),
                    static_cast<unsigned long long>(Median(program.Sets) / 1024));
    }
    return 0;
}
