// Entry of the Windows GUI tests: the x87 set up as at program start, one application
// object for all tests, and a watchdog that ends a run that a window or box would hang. The watchdog
// is stopped and waited for before the run ends: no thread of ours is still running when the process
// exits (32-bit Wine under qemu faults when it has to end a waiting thread at exit).
#include "../engine/FloatingPoint.h"
#include "../toolkit/Forms.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr DWORD kWatchdogMs = 120000;

DWORD WINAPI Watchdog(void *finished) {
    if (WaitForSingleObject(static_cast<HANDLE>(finished), kWatchdogMs) == WAIT_OBJECT_0)
        return 0;
    std::fprintf(stderr, "watchdog: the tests took over %lu ms; a window or box is probably waiting\n",
                 static_cast<unsigned long>(kWatchdogMs));
    std::fflush(stderr);
    ExitProcess(3);
}

} // namespace

int main(int argc, char **argv) {
    InitFloatingPoint();
    testing::InitGoogleTest(&argc, argv);
    HANDLE finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE watchdog = CreateThread(nullptr, 0, Watchdog, finished, 0, nullptr);
    auto *app = new TApplication;
    app->Initialize();
    app->SetTitle("Velmora Calculator");
    int result = RUN_ALL_TESTS();
    SetEvent(finished);
    WaitForSingleObject(watchdog, INFINITE);
    CloseHandle(watchdog);
    CloseHandle(finished);
    delete app;
    return result;
}
