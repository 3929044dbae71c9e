#pragma once
// Pictures at every display scale. The program's pictures come in sets made for 100 %, 200 % and 300 %:
// a bitmap resource NAME, NAME_2X and NAME_3X. A scale that has a set of its own gets it as it is, pixel
// for pixel; a scale between two gets the next larger set shrunk with filtering, so that no picture is
// ever blown up from a smaller one (only above 300 % is there nothing larger to start from).
#include "Graphics.h"

// Resizes the rectangle from of source into the rectangle to of dest (both bitmaps 24-bit, as TBitmap
// makes them): each pixel of dest is the average of the part of source it covers, weighted by how much
// of each source pixel that is. Equal sizes copy exactly.
void ResampleBitmap(TBitmap &source, const RECT &from, TBitmap &dest, const RECT &to);

// The set of pictures to start from at dpi: 1, 2 or 3 (for NAME, NAME_2X, NAME_3X).
int PictureSetForDpi(UINT dpi);

// Loads the picture `name` made for dpi into out: `frames` frames side by side (a key's faces, a slot's
// looks), each resized on its own to frameWidth by frameHeight, so that no frame bleeds into the next.
// Where the set for dpi is missing, the next smaller one is used. False when there is no picture at all.
bool LoadPictureForDpi(TBitmap &out, HINSTANCE instance, const char *name, UINT dpi, int frames, int frameWidth,
                       int frameHeight);
