#include "MemSlot.h"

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
    t->Font.Name = "Tahoma";
    t->Font.SetSize(12);
    t->Font.Color = clWhite;
    t->FillRect(Rect(0, 0, w, h));
    t->TextAt(8, 2, std::to_string(slotID_) + ": " + ValueText);
    if (QuickKey != 0) {
        char letter[2];
        std::snprintf(letter, sizeof letter, "%c", QuickKey);
        t->TextAt(w - 23, 2, letter);
    }

    // The shadow: black letters on white, ANDed two pixels down and right; then the letters
    // themselves, white on black, ORed in place.
    const HDC textDc = t->Handle();
    BitBlt(textDc, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
    BitBlt(c->Handle(), 2, 2, w, h, textDc, 0, 0, SRCAND);
    BitBlt(textDc, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
    BitBlt(c->Handle(), 0, 0, w, h, textDc, 0, 0, SRCPAINT);
}
