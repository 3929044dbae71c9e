#include "StackWindow.h"

#include "../toolkit/Accessible.h"
#include "../toolkit/Automation.h"

namespace {

class TSystemBeeper : public IBeeper {
public:
    void Beep(unsigned type) override { MessageBeep(type); }
};

TSystemBeeper systemBeeper;

const char kLevelLabels[] = "XYZW456789";

} // namespace

TStackWindow::TStackWindow(TComponent *owner) : TGraphicControl(owner) {
    Beeper = &systemBeeper;
    Font.Color = clWhite;
    Font.Name = "OCR A Extended";
    Font.SetSize(12);
    Color = ScreenColorDepth() >= 16 ? DefaultColor : clTeal;
}

TStackWindow::~TStackWindow() = default;

void TStackWindow::Paint() { Redraw(); }

String TStackWindow::LineText(int depth) const {
    if (depth == 0 && Entering)
        return InputDisplay();
    String line{kLevelLabels[depth], ':', ' '};
    return line + FormatNumber(Stack->Peek(depth));
}

void TStackWindow::Redraw() {
    if (!Visible())
        return;
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap picture;
    picture.SetSize(w, h);
    TCanvas *c = picture.Canvas();
    // High contrast: the system's window colours instead of the chosen ones.
    const bool plain = HighContrast();
    c->Pen.Color = plain ? clWindow : Color;
    c->Brush.Color = plain ? clWindow : Color;
    c->Rectangle(1, 1, w - 1, h - 1);
    // Font, like the layout below, is designed at 96 DPI.
    c->Font = Font;
    c->Font.Height = Scaled(Font.Height);
    if (plain)
        c->Font.Color = clWindowText;
    // Each line is formatted once, for the picture and for what a screen reader is told.
    String shown;
    if (Parent() && Stack) {
        for (int i = 0; i <= LevelsShown(); ++i) {
            const String line = LineText(i);
            c->TextAt(Scaled(TextLeft), h - Scaled(XLineFromBottom + LineHeight * i), line);
            shown += (i ? "\n" : "") + line;
        }
    }
    // A sunken frame: shadow on the left and top, highlight on the right and bottom.
    DrawFrame(c, w, h, clBtnShadow, clBtnHighlight);

    TCanvasLock lock(this);
    if (lock.Ok())
        Canvas()->Draw(0, 0, picture);

    if (!shown.empty() && shown != announced_) {
        announced_ = shown;
        for (DWORD event : {DWORD{EVENT_OBJECT_NAMECHANGE}, DWORD{EVENT_OBJECT_VALUECHANGE}, DWORD{0x8019}})
            NotifyAccessible(event, this); // 0x8019: EVENT_OBJECT_LIVEREGIONCHANGED
        AnnounceAutomation(this, LineText(0));
    }
}

int TStackWindow::LevelsShown() const {
    int levels = 0;
    while (levels < MaxLevelsAboveX && Height() - Scaled(XLineFromBottom + LineHeight * (levels + 1)) >= 0)
        ++levels;
    return levels;
}
