#pragma once
// Pens, brushes, fonts, canvases and bitmaps over GDI.
#include "Handles.h"
#include "Types.h"

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    bool operator==(const TPen &) const = default;
};

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    bool operator==(const TBrush &) const = default;
};

// Height is the character height in pixels; Size sets it from points at 96 pixels per inch.
struct TFont {
    String Name = "MS Sans Serif";
    int Height = 11;
    TColor Color = clWindowText;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    void SetSize(int points) { Height = MulDiv(points, 96, 72); }
    int Size() const { return MulDiv(Height, 72, 96); }
    bool operator==(const TFont &) const = default;
};

// Whether Windows' high-contrast mode is on, as last read: the first call reads it, and forms read it
// again when the system tells them that a setting changed (WM_SETTINGCHANGE). Controls that draw
// pictures draw flat in the system's colours while it is on.
bool HighContrast();
void ReadHighContrast();

// A bitmap as packed for a program file: the bitmap file's size (4 bytes, little-endian), then the file
// deflated (zlib). With the size's top bit set, each pixel row of the file was put through one of PNG's
// five row filters first (a filter byte 0-4 before the row), which the unpacking undoes. Made into a DIB
// section of the file's format; null when the data is not a whole, uncompressed bitmap file or a filter
// is unknown.
HBITMAP UnpackBitmap(const void *packed, std::size_t size);

class TBitmap;

// Draws on a DC it does not own. Pen, brush and font are realised lazily and selected into
// the DC; the DC's own objects go back when the canvas lets go of it.
class TCanvas {
public:
    TCanvas() = default;
    ~TCanvas() { SetHandle(nullptr); }
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    HDC Handle() const { return dc_; }
    void SetHandle(HDC dc);

    TPen Pen;
    TBrush Brush;
    TFont Font;
    DWORD CopyMode = SRCCOPY;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void FillRect(const TRect &rect);
    void TextAt(int x, int y, const String &text);
    SIZE TextExtent(const String &text);
    void CopyRect(const TRect &dest, TCanvas &source, const TRect &src);
    void StretchDraw(const TRect &dest, TBitmap &bitmap);
    void Draw(int x, int y, TBitmap &bitmap);
    COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    void RealizePen();
    void RealizeBrush();
    void RealizeFont();
    void Restore();

    HDC dc_ = nullptr;
    HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr, oldFont_ = nullptr;
    TGdiHandle<HPEN> pen_;
    TGdiHandle<HBRUSH> brush_;
    TGdiHandle<HFONT> font_;
    TPen penUsed_;
    TBrush brushUsed_;
    TFont fontUsed_;
};

// The font as the system describes it (height in pixels, style, face name).
LOGFONTA ToLogFont(const TFont &font);
HFONT CreateFontHandle(const TFont &font);

// A 24-bit device-independent bitmap with its own memory DC and canvas (32-bit once kept for the
// screen).
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    // Keeps the top-left part of the old picture; new areas are black.
    void SetSize(int width, int height);
    bool Empty() const { return width_ == 0 || height_ == 0; }
    TCanvas *Canvas() { return &canvas_; }
    HBITMAP Handle() const { return bitmap_.get(); }
    // The pixels of row y, the top one 0: blue, green, red for each pixel; null for a row outside the
    // bitmap. What GDI drew on the bitmap is there once GDI is flushed (GdiFlush).
    BYTE *ScanLine(int y) const;
    // From now on only drawn from: the picture is kept in the screen's own layout, 32 bits a pixel, so
    // that a copy to a window is a plain copy and not a conversion of every pixel (at 200 % a full
    // window's background takes milliseconds). Its pixels can then no longer be written directly
    // (ScanLine gives null).
    void KeepForScreen();

    void Assign(TBitmap *source);
    // A bitmap resource: a packed one (type "ZBITMAP", see UnpackBitmap) where there is one, else a
    // plain BITMAP.
    bool LoadFromResourceName(HINSTANCE instance, const char *name);
    bool LoadFromHandle(HBITMAP source);

private:
    void Replace(HBITMAP bitmap, int width, int height);

    TGdiHandle<HBITMAP> bitmap_;
    BYTE *bits_ = nullptr; // the bitmap's pixels, bottom row first
    int stride_ = 0;
    TMemoryDc dc_;
    HGDIOBJ oldBitmap_ = nullptr;
    TCanvas canvas_;
    int width_ = 0, height_ = 0;
};

// A one-pixel frame round (0, 0, width, height): topLeft along the left and top edges,
// bottomRight along the right and bottom ones (shadow then highlight looks sunk in).
void DrawFrame(TCanvas *canvas, int width, int height, TColor topLeft, TColor bottomRight);
// The same frame round the rectangle r (right and bottom excluded).
void DrawFrame(TCanvas *canvas, const TRect &r, TColor topLeft, TColor bottomRight);

// Bits per pixel of the screen.
int ScreenColorDepth();

// Makes a font family available to this process from a font file embedded as an RCDATA
// resource, unless the system already has a family of that name. True if the family is
// there afterwards.
bool EnsureFontFamily(const char *family, const char *resourceName);
bool FontFamilyExists(const char *family);
