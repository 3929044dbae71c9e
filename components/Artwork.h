#pragma once
// The calculator's cloudy backgrounds and the memory slot's marbled frames, drawn for any display
// scale. At 96 DPI each picture is exactly the stored bitmap the program ships (Background,
// OptionsBackground, MemorySlot); at a larger scale it is the same design drawn at that resolution,
// not the stored picture enlarged: the same random lattice, so the clouds and the veins have the same
// shapes, with cells, bevels and the letter box as many times larger as the scale, and the colours
// dithered by half a level as at 96 DPI.
#include "../toolkit/Graphics.h"

#include <memory>

// The main window's background, 321 by 233 at 96 DPI: (321 * dpi / 96) by (233 * dpi / 96) pixels,
// rounded as MulDiv rounds.
void DrawWindowBackground(TBitmap &out, int dpi);

class TCloudRows;

// The main window's background for a scale other than 96 DPI, drawn a part at a time straight onto a
// device context, so that no picture of the whole is kept: the pixels DrawWindowBackground draws there.
class TWindowBackground {
public:
    explicit TWindowBackground(int dpi);
    ~TWindowBackground();
    TWindowBackground(const TWindowBackground &) = delete;
    TWindowBackground &operator=(const TWindowBackground &) = delete;

    int Width() const;
    int Height() const;
    // Draws the pixels inside part (the picture's own pixels; whatever lies outside it is left out) at
    // the same place on dc.
    void Draw(HDC dc, const RECT &part);

private:
    std::unique_ptr<TCloudRows> rows_;
};

// The options dialog's background, 282 by 258 at 96 DPI, sized likewise.
void DrawOptionsBackground(TBitmap &out, int dpi);

// The memory slot's strip: two frames side by side, the normal one (grey) and the focused one (cyan),
// each 185 by 25 at 96 DPI scaled as above.
void DrawMemorySlot(TBitmap &out, int dpi);

// Where a memory slot frame drawn for dpi has its sunken letter box, in the frame's own pixels (right
// and bottom excluded): (160, 2, 182, 23) at 96 DPI, its edges scaled. The letter the program writes
// at x 185 - 23, y 2 at 96 DPI falls inside it.
RECT MemorySlotBox(int dpi);
