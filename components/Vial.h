#pragma once
// A progress gauge drawn as an upright glass vial seen slightly from above: a cylinder with an
// elliptical rim, filled from the bottom with a liquid whose surface is a lighter ellipse, outlined in
// black and marked with three thin white reflections. It has no window, no input and no text, and it
// is not opaque: whatever its parent painted shows where it draws nothing. Every figure follows from its
// size; the outlines are one pixel at 96 DPI and scale with its form's display scale.
#include "../toolkit/Controls.h"

class TVial : public TGraphicControl {
public:
    explicit TVial(TComponent *owner);

    // The fill level as a fraction (0 empty, 1 full), drawn as given: the owner keeps it within 0..1.
    double PercentFilled() const { return percentFilled_; }
    // The half-height of the rim ellipse as a fraction of the width.
    double Perspective() const { return perspective_; }
    // The colour of the liquid's side; the bottom and the surface are derived from its raw bytes.
    TColor LiquidColor() const { return liquidColor_; }

    // Each setter stores the value and draws the gauge at once, without erasing first: a lower level
    // leaves the old liquid above it until the parent repaints that area.
    void SetPercentFilled(double value);
    void SetPerspective(double value);
    void SetLiquidColor(TColor value);

    void Paint() override;

    // For a screen reader: a progress bar whose value is the level in percent ("75 %").
    long AccessibleRole() const override { return 48; } // ROLE_SYSTEM_PROGRESSBAR
    String AccessibleName() const override { return "Installation progress"; }
    String AccessibleValue() const override;

private:
    void Draw();

    double percentFilled_ = 0;
    double perspective_ = 0;
    TColor liquidColor_ = 11490338; // red 34, green 84, blue 175
};
