// Repaint benchmark of the stack display: a ten-line display (169 by 185, as in the medium size)
// holding ten values that need the whole formatter (fractions, large and small magnitudes, digit
// groups, negatives), redrawn 1000 times in a shown window. Prints the time of one repaint: the
// off-screen composition of every line, the frame and the one copy to the window.
#include "../../engine/FloatingPoint.h"
#include "../../engine/StackWindow.h"
#include "../../toolkit/Forms.h"

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    InitFloatingPoint();
    auto *app = new TApplication;
    app->Initialize();
    app->SetTitle("Repaint benchmark");
    EnsureFontFamily("OCR A Extended", "OCRAFONT");

    auto *form = new TForm(app);
    form->SetCaption("Repaint benchmark");
    form->SetClientSize(321, 233);
    auto *display = new TStackWindow(form);
    display->SetBounds(144, 8, 169, 185);
    display->Color = TStackWindow::DefaultColor;
    display->Font.Name = "OCR A Extended";
    display->Font.Color = clWhite;
    display->Font.Height = 16;
    // The first-start display settings: fixed notation, four decimals, digit groups, trailing zeroes.
    display->FixedOn = true;
    display->CommasOn = true;
    display->TrailOn = true;
    display->Decs = 4;
    display->Notation = 3;
    display->SetParent(form);

    const long double values[10] = {
        1.0L / 3.0L,    -2.718281828459045L, 1234567.891L, 6.02214076E23L, -1.602176634E-19L,
        3.141592653589793L, 299792458.0L,    -0.000123456L, 9.80665E100L,  42.0L,
    };
    for (long double v : values)
        display->Stack->Push(v);
    form->SetVisible(true);
    app->ProcessMessages();

    constexpr int kRepaints = 1000, kBatches = 5;
    for (int i = 0; i < 50; ++i) // warm caches, fonts and the window surface
        display->Redraw();
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> perRepaint;
    for (int batch = 0; batch < kBatches; ++batch) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < kRepaints; ++i)
            display->Redraw();
        GdiFlush();
        QueryPerformanceCounter(&end);
        perRepaint.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                             static_cast<double>(frequency.QuadPart) / kRepaints);
        app->ProcessMessages();
    }
    std::sort(perRepaint.begin(), perRepaint.end());
    std::printf("deepest line: %s\nX line:       %s\n", display->LineText(9).c_str(), display->LineText(0).c_str());
    std::printf("repaint_us %.1f (median of %d batches of %d; fastest %.1f, slowest %.1f)\n",
                perRepaint[kBatches / 2], kBatches, kRepaints, perRepaint.front(), perRepaint.back());
    delete app;
    return 0;
}
