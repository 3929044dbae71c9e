/*
 * Shows one face of a picture strip as a key and turns a left press and release on it into a
 * click. Paint and the setters for face count, current face and pressed look all go through
 * DrawFace, which draws straight away when it can lock the canvas and otherwise asks for a
 * repaint. The mouse handlers share two flags: down_ is the look, tracking_ a press still in
 * progress. They part when the pointer is dragged off the key, which lifts the look but keeps the
 * press, so coming back pushes it down again.
 */
#include "ModeBtn.h"

#include "../toolkit/Accessible.h"
#include "../toolkit/Automation.h"

#include <oleacc.h>

#include <algorithm>

TModeButton::TModeButton(TComponent *owner) : TGraphicControl(owner), glyph_(new TBitmap) {
    SetGlyphNum(1);
    SetCurrentGlyph(1);
    down_ = false;
    tracking_ = false;
    canvas_.Pen.Color = clBlack;
    canvas_.Brush.Color = clBlack;
}

TModeButton::~TModeButton() { delete glyph_; }

void TModeButton::SetGlyph(TBitmap *glyph) {
    if (!glyph)
        return;
    glyph_->Assign(glyph);
    Invalidate();
}

void TModeButton::SetGlyphNum(int value) {
    glyphNum_ = value;
    DrawFace();
}

void TModeButton::SetCurrentGlyph(int value) {
    // The old name has to be read before the face changes. Two faces that share a name are redrawn
    // without an announcement.
    const String before = AccessibleName();
    currentGlyph_ = value;
    DrawFace();
    // Nothing else tells a screen reader that a windowless key now means something else.
    if (AccessibleName() != before) {
        NotifyAccessible(EVENT_OBJECT_NAMECHANGE, this);
        NotifyAutomationNameChange(this);
    }
}

void TModeButton::SetDown(bool value) {
    const bool changed = down_ != value;
    down_ = value;
    DrawFace();
    if (changed)
        NotifyAccessible(EVENT_OBJECT_STATECHANGE, this);
}

String TModeButton::AccessibleName() const {
    // Faces count from 1 and the list from 0; zero or less falls back to the first entry. With two
    // names, face 3 gives index 2, past the end, and so takes the second name.
    const std::size_t face = static_cast<std::size_t>(currentGlyph_ > 0 ? currentGlyph_ - 1 : 0);
    return face < FaceNames.size() ? FaceNames[face] : FaceNames.empty() ? Name : FaceNames.back();
}

bool TModeButton::DoAccessibleDefaultAction() {
    Click();
    return true;
}

void TModeButton::Paint() { DrawFace(); }

// Stretches the strip once to GlyphNum faces of the button's size; the stretched strip
// replaces the one assigned.
void TModeButton::FitStrip() {
    // At least one face is assumed, so a count of zero cannot lead to a division by zero in
    // DrawFace. Three faces on a 40 by 30 button need a strip of 120 by 30.
    const int faces = std::max(glyphNum_, 1);
    if (glyph_->Width() == Width() * faces && glyph_->Height() == Height())
        return;
    // The copy keeps the source pixels while the strip itself is resized and drawn over.
    TBitmap original;
    original.Assign(glyph_);
    glyph_->SetHeight(Height());
    glyph_->SetWidth(Width() * faces);
    glyph_->Canvas()->StretchDraw(Rect(0, 0, Width() * faces, Height()), original);
}

void TModeButton::DrawFace() {
    if (!Visible())
        return;
    if (!Parent() || !glyph_) {
        Invalidate();
        return;
    }
    TCanvasLock lock(this);
    if (!lock.Ok()) {
        Invalidate();
        return;
    }
    TCanvas *c = Canvas();
    if (HighContrast()) {
        DrawFlat();
        return;
    }
    // Pressed, the face moves right and down by a pixel of the design, with a dark edge where it was.
    const int d = down_ ? std::max(1, Scaled(1)) : 0;
    c->Pen.Color = clBlack;
    c->Pen.Width = 1;
    // Each pass draws an L, up column i and then along row i, covering the strip that the shifted
    // face leaves bare.
    for (int i = 0; i < d; ++i) {
        c->MoveTo(i, Height());
        c->LineTo(i, i);
        c->LineTo(Width(), i);
    }
    FitStrip();
    const int w = glyph_->Width() / std::max(glyphNum_, 1), h = glyph_->Height();
    const int left = w * (currentGlyph_ - 1);
    // Source and target are the same size, so nothing is stretched. With w 40, face 2 and d 1,
    // source columns 40 to 78 land on 1 to 39, and the face's last column and row are dropped.
    c->CopyRect(Rect(d, d, w, h), *glyph_->Canvas(), Rect(left, 0, left + w - d, h - d));
}

// High contrast: no picture, the system's button colours (highlight while pressed), a frame and the
// face's legend as text.
void TModeButton::DrawFlat() {
    TCanvas *c = Canvas();
    const TColor back = down_ ? SystemColor(COLOR_HIGHLIGHT) : clBtnFace;
    const TColor text = down_ ? SystemColor(COLOR_HIGHLIGHTTEXT) : SystemColor(COLOR_BTNTEXT);
    c->Brush.Color = back;
    c->Brush.Style = TBrushStyle::bsSolid;
    c->Pen.Color = text;
    c->Pen.Width = 1;
    c->Rectangle(0, 0, Width(), Height());
    const std::size_t face = static_cast<std::size_t>(currentGlyph_ > 0 ? currentGlyph_ - 1 : 0);
    const String legend = face < FaceLegends.size() ? FaceLegends[face]
                          : FaceLegends.empty()      ? AccessibleName()
                                                     : FaceLegends.back();
    HDC dc = c->Handle();
    TGdiHandle<HFONT> font(CreateFontHandle(Parent()->Font));
    // Declared after the font so that it is destroyed first: a font must not be deleted while a
    // device context still has it selected.
    TSelection selected(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(text));
    RECT r{1, 1, Width() - 1, Height() - 1};
    DrawTextA(dc, legend.c_str(), static_cast<int>(legend.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TModeButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    if (!down_)
        SetDown(true);
    tracking_ = true;
}

void TModeButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!tracking_)
        return;
    const bool outside = x < 0 || y < 0 || x > Width() || y > Height();
    if (outside && down_)
        SetDown(false);
    else if (!outside && !down_)
        SetDown(true);
}

void TModeButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    // The look comes off before Click, so the handler runs with the key already up.
    if (down_)
        SetDown(false);
    if (tracking_) {
        tracking_ = false;
        if (x >= 0 && x < Width() && y >= 0 && y < Height())
            Click();
    }
}

void TModeButton::Click() {
    // The press ends with the click even when its handler throws: a release that follows must
    // not fire the click a second time.
    struct TEndTracking {
        bool &Tracking;
        ~TEndTracking() { Tracking = false; }
    } end{tracking_};
    TGraphicControl::Click();
}

void TModeButton::CancelPress() {
    // With the flag cleared, a release that arrives later finds no press and does not click.
    tracking_ = false;
    if (down_)
        SetDown(false);
}
