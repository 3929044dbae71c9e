// Entry of the Windows GUI tests: the x87 set up as at program start, one application
// object for all tests, and a watchdog that ends a run that a window or box would hang.
#include "../engine/FloatingPoint.h"
#include "../toolkit/Forms.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr DWORD kWatchdogMs = 120000;

DWORD WINAPI Watchdog(void *) {
    Sleep(kWatchdogMs);
    std::fprintf(stderr, "watchdog: the tests took over %lu ms; a window or box is probably waiting\n",
                 static_cast<unsigned long>(kWatchdogMs));
    std::fflush(stderr);
    ExitProcess(3);
}

} // namespace

int main(int argc, char **argv) {
    InitFloatingPoint();
    testing::InitGoogleTest(&argc, argv);
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    auto *app = new TApplication;
    app->Initialize();
    app->SetTitle("Velmora Calculator");
    int result = RUN_ALL_TESTS();
    delete app;
    return result;
}
