#pragma once
// One memory slot on screen: its number, a colon and its value text in white letters with a black
// shadow over a two-frame picture (the left frame normal, the right one focused), and its quick-key
// letter in the box at the right end. A letter key gives the slot that quick key, Space clears it.
// Its letters, their places and their shadow are designed at 96 DPI and drawn at its form's scale.
#include "../toolkit/Controls.h"

class TMemorySlot : public TCustomControl {
public:
    explicit TMemorySlot(TComponent *owner);
    ~TMemorySlot() override;

    TBitmap *Glyph() const { return glyph_; }
    // Copies the picture (two frames side by side) and repaints later; null changes nothing.
    void SetGlyph(TBitmap *glyph);
    short SlotID() const { return slotID_; }
    // Stores the number and draws at once.
    void SetSlotID(short id);

    // Carried for the owner; the control does not draw it.
    long double Value = 0.0L;
    // Drawn after the number. Setting it does not redraw.
    String ValueText;
    // The quick-key letter, 'A' to 'Z', or 0 for none. Setting it does not redraw.
    char QuickKey = 0;

    // Draws the whole control now, if it is visible.
    void Redraw();

    // For a screen reader: a push button named "Slot 4: 42, quick key Q" ("Slot 4: empty" without a
    // value text); pressing it does what a click does.
    long AccessibleRole() const override { return 43; } // ROLE_SYSTEM_PUSHBUTTON
    String AccessibleName() const override;
    String AccessibleDefaultAction() const override { return "Press"; }
    long AccessibleState() const override;
    bool DoAccessibleDefaultAction() override;
    void Paint() override;
    void Click() override;

protected:
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(WORD &key, TShiftState shift) override;

private:
    void SetTextFont(TCanvas *c, TColor color) const;
    void DrawTexts(TCanvas *c, int w) const;
    void DrawFlat(TCanvas *c, int w, int h);

    TBitmap *glyph_;
    short slotID_ = 0;
    String announced_; // the name last drawn
};
