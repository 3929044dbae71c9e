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
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0)
        return;
    const long double wp = static_cast<long double>(w) * perspective_;
    const int p = Trunc(wp);
    const int c = Trunc((h - 2 * wp) * percentFilled_);
    const TChannels liquid = Split(liquidColor_);
    TCanvas *canvas = Canvas();
    if (HighContrast()) { // flat: the glass framed in the window's text colour, the liquid highlighted
        canvas->Pen.Color = clWindowText;
        canvas->Pen.Width = 1;
        canvas->Brush.Style = TBrushStyle::bsSolid;
        canvas->Brush.Color = clWindow;
        canvas->Rectangle(0, 0, w, h);
        canvas->Brush.Color = SystemColor(COLOR_HIGHLIGHT);
        if (c > 0)
            canvas->Rectangle(0, h - p - c, w, h);
        return;
    }

    // The liquid: its side, the bottom seen through it (half as bright), its surface (half way to white).
    canvas->Pen.Color = clBlack;
    canvas->Pen.Width = 1;
    canvas->Brush.Style = TBrushStyle::bsSolid;
    canvas->Brush.Color = liquidColor_;
    canvas->Rectangle(0, h - c - p, w, h - p);
    canvas->Brush.Color = Join({liquid.Red / 2, liquid.Green / 2, liquid.Blue / 2});
    canvas->Ellipse(0, h - 2 * p, w, h);
    canvas->Brush.Color = Join({(liquid.Red + 255) / 2, (liquid.Green + 255) / 2, (liquid.Blue + 255) / 2});
    canvas->Ellipse(0, h - 2 * p - c, w, h - c);

    // The glass: black outlines on white, combined with AND, so only the lines darken the picture.
    {
        TBitmap glass;
        glass.SetSize(w, h);
        TCanvas *g = glass.Canvas();
        g->Brush.Color = clWhite;
        g->FillRect(Rect(0, 0, w, h));
        g->Pen.Color = clBlack;
        g->Rectangle(0, p, w, Trunc(h - wp));
        g->Ellipse(0, h - 2 * p, w, h);
        g->Ellipse(0, 0, w, 2 * p);
        canvas->CopyMode = SRCAND;
        canvas->Draw(0, 0, glass);
    }

    // Three thin reflections down the glass.
    canvas->Pen.Color = clWhite;
    canvas->Brush.Color = clWhite;
    canvas->Rectangle(Trunc(0.14L * w), Trunc(1.8L * p), Trunc(0.17L * w), Trunc(h - 0.3L * p));
    canvas->Rectangle(Trunc(0.3L * w), Trunc(1.95L * p), Trunc(0.38L * w), Trunc(h - 0.1L * p));
    canvas->Rectangle(Trunc(0.49L * w), 2 * p, Trunc(0.52L * w), Trunc(h - 0.05L * p));
}
