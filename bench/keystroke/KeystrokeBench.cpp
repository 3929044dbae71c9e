// Keystroke to repainted display inside the real main window: the time from the key message
// to the end of the display's repaint, the first and the 1000th +/- compared, and the
// registry reads at start and writes at exit. Run under Wine by keystroke.sh; not a test.
#include "../../engine/FloatingPoint.h"
#include "../../mainwindow/CVMain.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One key as the keyboard delivers it; the key handler repaints the display before returning.
double TimedKey(HWND wnd, WORD vk) {
    double start = Now();
    SendMessageA(wnd, WM_KEYDOWN, vk, 1);
    double took = Now() - start;
    SendMessageA(wnd, WM_KEYUP, vk, 0xC0000001);
    return took;
}

} // namespace

int main() {
    InitFloatingPoint();
    auto *app = new TApplication;
    app->Initialize();
    app->SetTitle(AppTitle);
    RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
    app->CreateForm(fCVMain);
    TfCVMain *form = fCVMain;
    form->PlayProgramSound = [] {};
    app->ProcessMessages();
    HWND wnd = form->Handle();
    form->MediumClick(nullptr); // ten lines on the display
    for (int i = 1; i <= 10; ++i)
        form->StackWindow->PushOver(1234.5678L * i / 7.0L);
    app->ProcessMessages();

    std::vector<double> digits, negs;
    for (int i = 0; i < 200; ++i) {
        digits.push_back(TimedKey(wnd, VK_NUMPAD5));
        if (form->StackWindow->MantissaLen >= 12)
            TimedKey(wnd, VK_RETURN);
    }
    double first = 0, thousandth = 0;
    for (int i = 1; i <= 1000; ++i) {
        double t = TimedKey(wnd, VK_END); // +/-
        negs.push_back(t);
        if (i == 1)
            first = t;
        if (i == 1000)
            thousandth = t;
    }
    std::vector<double> early(negs.begin(), negs.begin() + 100), late(negs.end() - 100, negs.end());

    std::vector<double> loads, saves;
    for (int i = 0; i < 20; ++i) {
        double start = Now();
        form->SaveSettings();
        saves.push_back(Now() - start);
        start = Now();
        form->LoadSettings();
        loads.push_back(Now() - start);
    }

    std::printf("keystroke to repainted display (ten lines), median of 200 digit keys: %.1f us\n", Median(digits));
    std::printf("+/- keystroke: median of the first 100 %.1f us, of the last 100 (up to the 1000th) %.1f us\n",
                Median(early), Median(late));
    std::printf("+/- keystroke: the 1st %.1f us, the 1000th %.1f us\n", first, thousandth);
    std::printf("registry: reading every setting %.2f ms, writing every setting %.2f ms (medians of 20)\n",
                Median(loads) / 1000.0, Median(saves) / 1000.0);
    delete app;
    RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
    return 0;
}
