#include "Vial.h"

#include "../toolkit/Accessible.h"

#include <string>

namespace {

// Products are formed in extended precision and truncated toward zero, as the pixel places are defined.
int Trunc(long double value) {
    return static_cast<int>(value);
}

struct TChannels {
    int Red, Green, Blue;
};

// The colour's three low bytes as they stand: a system colour is not translated.
TChannels Split(TColor color) {
    const auto raw = static_cast<std::uint32_t>(color);
    return {static_cast<int>(raw & 0xFF), static_cast<int>((raw >> 8) & 0xFF), static_cast<int>((raw >> 16) & 0xFF)};
}

TColor Join(const TChannels &c) {
    return static_cast<TColor>(RGB(c.Red, c.Green, c.Blue));
}

enum class TShape { Box, Oval };

// One of the gauge's figures, filled and outlined. The outline is one pixel at 96 DPI and as many as
// that pixel becomes at the display's scale, drawn inside the figure's box so that a wider one does not
// spill past it.
void DrawFigure(HDC dc, TShape shape, const TRect &box, TColor outline, int outlineWidth, TColor fill) {
    TGdiHandle<HPEN> pen(CreatePen(outlineWidth > 1 ? PS_INSIDEFRAME : PS_SOLID, outlineWidth, ColorToRGB(outline)));
    TGdiHandle<HBRUSH> brush(CreateSolidBrush(ColorToRGB(fill)));
    TSelection selectedPen(dc, pen.get()), selectedBrush(dc, brush.get());
    if (shape == TShape::Box)
        Rectangle(dc, box.Left, box.Top, box.Right, box.Bottom);
    else
        Ellipse(dc, box.Left, box.Top, box.Right, box.Bottom);
}

} // namespace

TVial::TVial(TComponent *owner) : TGraphicControl(owner) {}

void TVial::SetPercentFilled(double value) {
    const String before = AccessibleValue();
    percentFilled_ = value;
    Draw();
    if (AccessibleValue() != before)
        NotifyAccessible(EVENT_OBJECT_VALUECHANGE, this);
}

String TVial::AccessibleValue() const {
    const double percent = percentFilled_ * 100 + 0.5;
    return std::to_string(percent > 0 ? static_cast<long>(percent) : 0L) + " %";
}

void TVial::SetPerspective(double value) {
    perspective_ = value;
    Draw();
}

void TVial::SetLiquidColor(TColor value) {
    liquidColor_ = value;
    Draw();
}

void TVial::Paint() {
    Draw();
}

void TVial::Draw() {
    if (!Visible())
        return;
    TCanvasLock lock(this);
    if (!lock.Ok())
        return; // no window to draw on yet: the first paint draws it
    // Every figure follows from the gauge's size, which is its design's at the display's scale; only the
    // outlines' width is a length of its own.
    const int w = Width(), h = Height(), line = Scaled(1);
    if (w <= 0 || h <= 0)
        return;
    const long double wp = static_cast<long double>(w) * perspective_;
    const int p = Trunc(wp);
    const int c = Trunc((h - 2 * wp) * percentFilled_);
    const TChannels liquid = Split(liquidColor_);
    HDC dc = Canvas()->Handle();
    if (HighContrast()) { // flat: the glass framed in the window's text colour, the liquid highlighted
        DrawFigure(dc, TShape::Box, Rect(0, 0, w, h), clWindowText, line, clWindow);
        if (c > 0)
            DrawFigure(dc, TShape::Box, Rect(0, h - p - c, w, h), clWindowText, line, SystemColor(COLOR_HIGHLIGHT));
        return;
    }

    // The liquid: its side, the bottom seen through it (half as bright), its surface (half way to white).
    DrawFigure(dc, TShape::Box, Rect(0, h - c - p, w, h - p), clBlack, line, liquidColor_);
    DrawFigure(dc, TShape::Oval, Rect(0, h - 2 * p, w, h), clBlack, line,
               Join({liquid.Red / 2, liquid.Green / 2, liquid.Blue / 2}));
    DrawFigure(dc, TShape::Oval, Rect(0, h - 2 * p - c, w, h - c), clBlack, line,
               Join({(liquid.Red + 255) / 2, (liquid.Green + 255) / 2, (liquid.Blue + 255) / 2}));

    // The glass: black outlines on white, combined with AND, so only the lines darken the picture.
    {
        TBitmap glass;
        glass.SetSize(w, h);
        TCanvas *g = glass.Canvas();
        g->Brush.Color = clWhite;
        g->FillRect(Rect(0, 0, w, h));
        DrawFigure(g->Handle(), TShape::Box, Rect(0, p, w, Trunc(h - wp)), clBlack, line, clWhite);
        DrawFigure(g->Handle(), TShape::Oval, Rect(0, h - 2 * p, w, h), clBlack, line, clWhite);
        DrawFigure(g->Handle(), TShape::Oval, Rect(0, 0, w, 2 * p), clBlack, line, clWhite);
        Canvas()->CopyMode = SRCAND;
        Canvas()->Draw(0, 0, glass);
    }

    // Three thin reflections down the glass.
    DrawFigure(dc, TShape::Box, Rect(Trunc(0.14L * w), Trunc(1.8L * p), Trunc(0.17L * w), Trunc(h - 0.3L * p)), clWhite,
               line, clWhite);
    DrawFigure(dc, TShape::Box, Rect(Trunc(0.3L * w), Trunc(1.95L * p), Trunc(0.38L * w), Trunc(h - 0.1L * p)), clWhite,
               line, clWhite);
    DrawFigure(dc, TShape::Box, Rect(Trunc(0.49L * w), 2 * p, Trunc(0.52L * w), Trunc(h - 0.05L * p)), clWhite, line,
               clWhite);
}
