#pragma once
// The stack display: the calculator engine as a windowless control that paints the top of
// the stack as a column of lines, X at the bottom.
#include "../toolkit/Controls.h"
#include "StackEngine.h"

class TStackWindow : public TGraphicControl, public TStackEngine {
public:
    explicit TStackWindow(TComponent *owner);
    ~TStackWindow() override;

    void Paint() override;
    // Composes the whole control off screen and copies it once.
    void Redraw() override;

    // Layout of the painting, designed at 96 DPI and scaled to the control's.
    static constexpr int TextLeft = 5;       // text starts this far from the left edge
    static constexpr int XLineFromBottom = 20; // the X line's text top above the bottom edge
    static constexpr int LineHeight = 18;    // each deeper level is this much higher
    static constexpr int MaxLevelsAboveX = 9;
    static constexpr TColor DefaultColor = 12556923; // red 123, green 154, blue 191

    // The text of the line at depth (0 = X) as it is drawn.
    String LineText(int depth) const;
    // How many lines above X the control's height shows.
    int LevelsShown() const;

    // For a screen reader: static text whose name and value are the X line as shown, its children
    // the lines above it. Every change of what it shows is announced (name, value and live region
    // changed), so the new X is read out without the focus moving.
    long AccessibleRole() const override { return 41; } // ROLE_SYSTEM_STATICTEXT
    String AccessibleName() const override { return LineText(0); }
    String AccessibleValue() const override { return LineText(0); }
    int AccessibleItemCount() const override { return LevelsShown(); }
    String AccessibleItemName(int index) const override { return LineText(index + 1); }
    bool AccessibleLive() const override { return true; }

private:
    String announced_; // the lines last announced
};
