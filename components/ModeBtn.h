#pragma once
// A keypad key: a windowless picture button whose face is one image of a horizontal strip,
// with a pressed look that the mouse and the program can switch.
#include "../toolkit/Controls.h"

#include <vector>

class TModeButton : public TGraphicControl {
public:
    explicit TModeButton(TComponent *owner);
    ~TModeButton() override;

    TBitmap *Glyph() const { return glyph_; }
    // Copies the pixels of glyph (null is ignored) and asks for a repaint.
    void SetGlyph(TBitmap *glyph);
    int GlyphNum() const { return glyphNum_; }
    void SetGlyphNum(int value);
    int CurrentGlyph() const { return currentGlyph_; }
    void SetCurrentGlyph(int value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    bool Tracking() const { return tracking_; }
    // Takes the pressed look off and forgets a press in progress (after an error, whose box took
    // the key's or the mouse's release).
    void CancelPress();

    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;

    // For a screen reader: each face's meaning in words (the last one stands for faces beyond the
    // list) and the computer key that presses the key. A push button whose default action presses
    // it, pressed while it is down.
    std::vector<String> FaceNames;
    String Shortcut;
    // Each face's legend as text, drawn in high contrast instead of the picture (the name where
    // there is none).
    std::vector<String> FaceLegends;
    long AccessibleRole() const override { return 43; } // ROLE_SYSTEM_PUSHBUTTON
    String AccessibleName() const override;
    String AccessibleShortcut() const override { return Shortcut; }
    String AccessibleDefaultAction() const override { return "Press"; }
    long AccessibleState() const override { return down_ ? 0x8 : 0; } // STATE_SYSTEM_PRESSED
    bool DoAccessibleDefaultAction() override;

private:
    void DrawFace();
    void DrawFlat();
    void FitStrip();

    int glyphNum_ = 1;
    int currentGlyph_ = 1;
    bool down_ = false;
    bool tracking_ = false;
    TBitmap *glyph_;
};
