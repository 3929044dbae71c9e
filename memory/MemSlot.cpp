#include "MemSlot.h"

#include "../toolkit/Accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdio>

TMemorySlot::TMemorySlot(TComponent *owner) : TCustomControl(owner), glyph_(new TBitmap) {}

TMemorySlot::~TMemorySlot() { delete glyph_; }

void TMemorySlot::SetGlyph(TBitmap *glyph) {
    if (!glyph)
        return;
    glyph_->Assign(glyph);
    Invalidate();
}

void TMemorySlot::SetSlotID(short id) {
    slotID_ = id;
    Redraw();
}

void TMemorySlot::Paint() { Redraw(); }

void TMemorySlot::Click() {
    TCustomControl::Click();
    SetFocus();
}

void TMemorySlot::DoEnter() {
    TCustomControl::DoEnter();
    Redraw();
}

void TMemorySlot::DoExit() {
    TCustomControl::DoExit();
    Redraw();
}

void TMemorySlot::KeyDown(WORD &key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (key >= 'A' && key <= 'Z') {
        QuickKey = static_cast<char>(key);
        Redraw();
    } else if (key == VK_SPACE) {
        QuickKey = 0;
        Redraw();
    }
}

String TMemorySlot::AccessibleName() const {
    String name = "Slot " + std::to_string(slotID_) + ": " + (ValueText.empty() ? String("empty") : ValueText);
    if (QuickKey != 0)
        name += String(", quick key ") + QuickKey;
    return name;
}

long TMemorySlot::AccessibleState() const {
    const bool focused = wnd_ && GetFocus() == wnd_;
    return STATE_SYSTEM_FOCUSABLE | (focused ? STATE_SYSTEM_FOCUSED : 0);
}

bool TMemorySlot::DoAccessibleDefaultAction() {
    Click();
    return true;
}

// The letters' font: Tahoma 12 pt, at the form's scale.
void TMemorySlot::SetTextFont(TCanvas *c, TColor color) const {
    c->Font.Name = "Tahoma";
    c->Font.SetSize(12);
    c->Font.Height = Scaled(c->Font.Height);
    c->Font.Color = color;
}

// The number and value at 8, 2 and the quick key 23 pixels in from the right end (at 96 DPI, scaled).
void TMemorySlot::DrawTexts(TCanvas *c, int w) const {
    c->TextAt(Scaled(8), Scaled(2), std::to_string(slotID_) + ": " + ValueText);
    if (QuickKey != 0) {
        char letter[2];
        std::snprintf(letter, sizeof letter, "%c", QuickKey);
        c->TextAt(w - Scaled(23), Scaled(2), letter);
    }
}

// High contrast: the window colours (the highlight ones when focused), a frame a pixel wide at 96 DPI,
// the same text.
void TMemorySlot::DrawFlat(TCanvas *c, int w, int h) {
    const bool focused = Focused();
    const TColor back = focused ? SystemColor(COLOR_HIGHLIGHT) : clWindow;
    const TColor text = focused ? SystemColor(COLOR_HIGHLIGHTTEXT) : clWindowText;
    const int frame = std::max(1, Scaled(1));
    c->Brush.Style = TBrushStyle::bsSolid;
    c->Brush.Color = text;
    c->FillRect(Rect(0, 0, w, h));
    c->Brush.Color = back;
    c->FillRect(Rect(frame, frame, w - frame, h - frame));
    SetTextFont(c, text);
    c->Brush.Style = TBrushStyle::bsClear;
    DrawTexts(c, w);
    c->Brush.Style = TBrushStyle::bsSolid;
}

void TMemorySlot::Redraw() {
    if (!Visible())
        return;
    const int w = Width(), h = Height();
    if (!Parent() || !HandleAllocated()) {
        Invalidate(); // nothing to draw on yet: paint when there is
        return;
    }
    TCanvasLock lock(this);
    if (!lock.Ok())
        return;
    TCanvas *c = Canvas();
    // What is drawn is what a screen reader is told: a new name is announced.
    if (AccessibleName() != announced_) {
        const bool first = announced_.empty();
        announced_ = AccessibleName();
        if (!first)
            NotifyAccessible(EVENT_OBJECT_NAMECHANGE, this);
    }
    if (HighContrast()) {
        DrawFlat(c, w, h);
        return;
    }

    // The picture, brought once to two frames of the control's size.
    if (glyph_->Width() != 2 * w || glyph_->Height() != h) {
        TBitmap copy;
        copy.Assign(glyph_);
        glyph_->SetSize(2 * w, h);
        glyph_->Canvas()->StretchDraw(Rect(0, 0, 2 * w, h), copy);
    }
    const int frameLeft = Focused() ? w : 0;
    c->CopyMode = SRCCOPY;
    c->CopyRect(Rect(0, 0, w, h), *glyph_->Canvas(), Rect(frameLeft, 0, frameLeft + w, h));

    // The letters, white on black, in an image of their own.
    TBitmap text;
    text.SetSize(w, h);
    TCanvas *t = text.Canvas();
    t->Brush.Color = clBlack;
    t->Brush.Style = TBrushStyle::bsSolid;
    SetTextFont(t, clWhite);
    t->FillRect(Rect(0, 0, w, h));
    DrawTexts(t, w);

    // The shadow: black letters on white, ANDed two pixels (at 96 DPI) down and right; then the letters
    // themselves, white on black, ORed in place.
    const int offset = Scaled(2);
    const HDC textDc = t->Handle();
    BitBlt(textDc, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
    BitBlt(c->Handle(), offset, offset, w, h, textDc, 0, 0, SRCAND);
    BitBlt(textDc, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
    BitBlt(c->Handle(), 0, 0, w, h, textDc, 0, 0, SRCPAINT);
}
