#include "Graphics.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

COLORREF ColorToRGB(TColor color) {
    if (color < 0)
        return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color);
}

TShiftState KeyboardShiftState() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        s |= ssAlt;
    return s;
}

int ScreenColorDepth() {
    TWindowDc dc(nullptr);
    return GetDeviceCaps(dc.get(), BITSPIXEL) * GetDeviceCaps(dc.get(), PLANES);
}

LOGFONTA ToLogFont(const TFont &font) {
    LOGFONTA lf{};
    lf.lfHeight = -font.Height;
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.Italic;
    lf.lfUnderline = font.Underline;
    lf.lfStrikeOut = font.StrikeOut;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, font.Name.c_str(), LF_FACESIZE);
    return lf;
}

HFONT CreateFontHandle(const TFont &font) {
    const LOGFONTA lf = ToLogFont(font);
    return CreateFontIndirectA(&lf);
}

void TCanvas::Restore() {
    if (!dc_)
        return;
    if (oldPen_)
        SelectObject(dc_, oldPen_);
    if (oldBrush_)
        SelectObject(dc_, oldBrush_);
    if (oldFont_)
        SelectObject(dc_, oldFont_);
    oldPen_ = oldBrush_ = oldFont_ = nullptr;
}

void TCanvas::SetHandle(HDC dc) {
    if (dc == dc_)
        return;
    Restore(); // deselect first, then the objects may go
    pen_.reset();
    brush_.reset();
    font_.reset();
    dc_ = dc;
}

void TCanvas::RealizePen() {
    if (pen_ && penUsed_ == Pen)
        return;
    TGdiHandle<HPEN> pen(CreatePen(PS_SOLID, Pen.Width, ColorToRGB(Pen.Color)));
    HGDIOBJ old = SelectObject(dc_, pen.get());
    if (!oldPen_)
        oldPen_ = old;
    pen_ = std::move(pen);
    penUsed_ = Pen;
}

void TCanvas::RealizeBrush() {
    if (brush_ && brushUsed_ == Brush)
        return;
    TGdiHandle<HBRUSH> brush(Brush.Style == TBrushStyle::bsClear ? static_cast<HBRUSH>(nullptr)
                                                                  : CreateSolidBrush(ColorToRGB(Brush.Color)));
    HGDIOBJ old = SelectObject(dc_, brush ? static_cast<HGDIOBJ>(brush.get()) : GetStockObject(NULL_BRUSH));
    if (!oldBrush_)
        oldBrush_ = old;
    brush_ = std::move(brush);
    brushUsed_ = Brush;
}

void TCanvas::RealizeFont() {
    if (font_ && fontUsed_ == Font)
        return;
    TGdiHandle<HFONT> font(CreateFontHandle(Font));
    HGDIOBJ old = SelectObject(dc_, font.get());
    if (!oldFont_)
        oldFont_ = old;
    font_ = std::move(font);
    fontUsed_ = Font;
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(dc_, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
    RealizePen();
    ::LineTo(dc_, x, y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    RealizePen();
    RealizeBrush();
    ::Rectangle(dc_, left, top, right, bottom);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    RealizePen();
    RealizeBrush();
    ::Ellipse(dc_, left, top, right, bottom);
}

void TCanvas::FillRect(const TRect &rect) {
    RECT r = rect.ToRECT();
    if (Brush.Style == TBrushStyle::bsClear)
        return;
    TGdiHandle<HBRUSH> brush(CreateSolidBrush(ColorToRGB(Brush.Color)));
    ::FillRect(dc_, &r, brush.get());
}

// Text is drawn with the brush as its background, or transparently with a clear brush.
void TCanvas::TextAt(int x, int y, const String &text) {
    RealizeFont();
    SetTextColor(dc_, ColorToRGB(Font.Color));
    if (Brush.Style == TBrushStyle::bsClear) {
        SetBkMode(dc_, TRANSPARENT);
    } else {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, ColorToRGB(Brush.Color));
    }
    ::TextOutA(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
}

SIZE TCanvas::TextExtent(const String &text) {
    RealizeFont();
    SIZE size{};
    GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void TCanvas::CopyRect(const TRect &dest, TCanvas &source, const TRect &src) {
    SetStretchBltMode(dc_, COLORONCOLOR);
    StretchBlt(dc_, dest.Left, dest.Top, dest.Width(), dest.Height(), source.Handle(), src.Left, src.Top, src.Width(),
               src.Height(), CopyMode);
}

void TCanvas::StretchDraw(const TRect &dest, TBitmap &bitmap) {
    if (bitmap.Empty())
        return;
    CopyRect(dest, *bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void TCanvas::Draw(int x, int y, TBitmap &bitmap) {
    if (bitmap.Empty())
        return;
    BitBlt(dc_, x, y, bitmap.Width(), bitmap.Height(), bitmap.Canvas()->Handle(), 0, 0, CopyMode);
}

namespace {

// Whether bitmap is a 24-bit DIB section of rows kept bottom up, the kind ScanLine reads (section then
// describes it).
bool RowsOf24BitDib(HBITMAP bitmap, DIBSECTION &section) {
    return bitmap && GetObject(bitmap, sizeof section, &section) == sizeof section &&
           section.dsBm.bmBitsPixel == 24 && section.dsBmih.biHeight > 0;
}

// A bottom-up device-independent bitmap of 24 or 32 bits a pixel; its pixels into *bits when asked.
HBITMAP CreateDib(int width, int height, WORD bitCount, void **bits = nullptr) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = bitCount;
    bi.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits)
        *bits = pixels;
    return bitmap;
}

} // namespace

TBitmap::TBitmap() : dc_(CreateCompatibleDC(nullptr)) { canvas_.SetHandle(dc_.get()); }

TBitmap::~TBitmap() {
    canvas_.SetHandle(nullptr);
    if (oldBitmap_)
        SelectObject(dc_.get(), oldBitmap_);
    dc_.reset();
    bitmap_.reset();
}

void TBitmap::Replace(HBITMAP bitmap, int width, int height) {
    HGDIOBJ previous = SelectObject(dc_.get(), bitmap ? static_cast<HGDIOBJ>(bitmap) : oldBitmap_);
    if (!oldBitmap_)
        oldBitmap_ = previous;
    bitmap_.reset(bitmap); // the old one is deselected now
    width_ = bitmap ? width : 0;
    height_ = bitmap ? height : 0;
    DIBSECTION section{};
    const bool dib = RowsOf24BitDib(bitmap, section);
    bits_ = dib ? static_cast<BYTE *>(section.dsBm.bmBits) : nullptr;
    stride_ = dib ? section.dsBm.bmWidthBytes : 0;
}

BYTE *TBitmap::ScanLine(int y) const {
    return bits_ && y >= 0 && y < height_ ? bits_ + static_cast<std::ptrdiff_t>(height_ - 1 - y) * stride_ : nullptr;
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    HBITMAP fresh = width > 0 && height > 0 ? CreateDib(width, height, 24) : nullptr;
    if (fresh && !Empty()) {
        TMemoryDc temp(CreateCompatibleDC(nullptr));
        HGDIOBJ old = SelectObject(temp.get(), fresh);
        BitBlt(temp.get(), 0, 0, std::min(width, width_), std::min(height, height_), dc_.get(), 0, 0, SRCCOPY);
        SelectObject(temp.get(), old);
    }
    Replace(fresh, width, height);
}

// A 32-bit bitmap: the layout of every screen of today's, so a copy to a window is a plain copy.
void TBitmap::KeepForScreen() {
    BITMAP kept{};
    if (Empty() || (!bits_ && GetObject(bitmap_.get(), sizeof kept, &kept) && kept.bmBitsPixel == 32))
        return; // nothing, or kept already
    void *bits = nullptr;
    HBITMAP same = CreateDib(width_, height_, 32, &bits);
    if (!same)
        return;
    if (bits_) {
        // Pixel by pixel from the rows at hand, with no conversion buffer of the system's.
        GdiFlush();
        auto *row = static_cast<BYTE *>(bits);
        for (int y = height_ - 1; y >= 0; --y, row += 4 * static_cast<std::ptrdiff_t>(width_)) {
            const BYTE *from = ScanLine(y);
            for (int x = 0; x < width_; ++x, from += 3) {
                row[4 * x] = from[0];
                row[4 * x + 1] = from[1];
                row[4 * x + 2] = from[2];
                row[4 * x + 3] = 0;
            }
        }
    } else {
        TMemoryDc temp(CreateCompatibleDC(nullptr));
        HGDIOBJ old = temp ? SelectObject(temp.get(), same) : nullptr;
        const bool copied = old && BitBlt(temp.get(), 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY);
        if (old)
            SelectObject(temp.get(), old);
        if (!copied) {
            DeleteObject(same);
            return;
        }
    }
    Replace(same, width_, height_);
}

void TBitmap::Assign(TBitmap *source) {
    if (!source || source == this)
        return;
    Replace(nullptr, 0, 0);
    SetSize(source->Width(), source->Height());
    if (!Empty())
        BitBlt(dc_.get(), 0, 0, width_, height_, source->Canvas()->Handle(), 0, 0, SRCCOPY);
}

bool TBitmap::LoadFromHandle(HBITMAP source) {
    BITMAP info{};
    if (!source || !GetObject(source, sizeof info, &info))
        return false;
    Replace(nullptr, 0, 0);
    SetSize(info.bmWidth, info.bmHeight);
    TMemoryDc temp(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(temp.get(), source);
    BitBlt(dc_.get(), 0, 0, width_, height_, temp.get(), 0, 0, SRCCOPY);
    SelectObject(temp.get(), old);
    return true;
}

namespace {
int highContrast = -1; // not read yet
} // namespace

void ReadHighContrast() {
    HIGHCONTRASTA settings{};
    settings.cbSize = sizeof settings;
    highContrast = SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof settings, &settings, 0) &&
                   (settings.dwFlags & HCF_HIGHCONTRASTON);
}

bool HighContrast() {
    if (highContrast < 0)
        ReadHighContrast();
    return highContrast == 1;
}

namespace {

// Undoes the row filters of a packed bitmap (tools/pack_bitmaps.py): each of `rows` rows of `stride` bytes
// comes after a byte naming its filter, PNG's five, which predict a byte from the one a pixel (bpp bytes)
// to the left (a), the one in the row before (b) and the one before that (c). False for an unknown filter.
bool UnfilterRows(const BYTE *in, BYTE *out, std::size_t stride, std::size_t rows, std::size_t bpp) {
    const std::vector<BYTE> none(stride); // the row before the first: zeros
    const BYTE *prior = none.data();
    // The first pixel's bytes have no pixel to their left: a and c are 0 there.
    const std::size_t lead = std::min(bpp, stride);
    for (std::size_t r = 0; r < rows; ++r, in += stride + 1, out += stride) {
        const BYTE *d = in + 1;
        switch (in[0]) {
        case 0:
            std::memcpy(out, d, stride);
            break;
        case 1:
            std::memcpy(out, d, lead);
            for (std::size_t i = lead; i < stride; ++i)
                out[i] = static_cast<BYTE>(d[i] + out[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < stride; ++i)
                out[i] = static_cast<BYTE>(d[i] + prior[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < lead; ++i)
                out[i] = static_cast<BYTE>(d[i] + prior[i] / 2);
            for (std::size_t i = lead; i < stride; ++i)
                out[i] = static_cast<BYTE>(d[i] + (out[i - bpp] + prior[i]) / 2);
            break;
        case 4:
            for (std::size_t i = 0; i < lead; ++i) // with a and c 0, b is the prediction
                out[i] = static_cast<BYTE>(d[i] + prior[i]);
            for (std::size_t i = lead; i < stride; ++i) {
                const int a = out[i - bpp], b = prior[i], c = prior[i - bpp];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                out[i] = static_cast<BYTE>(d[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
            }
            break;
        default:
            return false;
        }
        prior = out;
    }
    return true;
}

} // namespace

// The size field's low 31 bits give the bitmap file's size; its top bit says the deflated data holds the
// file with each pixel row preceded by a filter byte (see UnfilterRows), else the file as it is.
HBITMAP UnpackBitmap(const void *packed, std::size_t size) {
    const auto *data = static_cast<const BYTE *>(packed);
    if (!data || size < 4)
        return nullptr;
    const uLong field = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uLong>(data[3]) << 24;
    const bool filtered = (field & 0x80000000u) != 0;
    const uLong expected = field & 0x7FFFFFFFu;
    constexpr uLong kHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    constexpr uLong kMaxRows = 65535;
    if (expected < kHeaders || expected > (64u << 20))
        return nullptr;
    // filtered, the data holds one more byte per row, and there are at most kMaxRows rows
    std::vector<BYTE> file(expected + (filtered ? kMaxRows : 0));
    uLongf got = static_cast<uLongf>(file.size());
    if (uncompress(file.data(), &got, data + 4, static_cast<uLong>(size - 4)) != Z_OK || got < expected ||
        (!filtered && got != expected))
        return nullptr;
    BITMAPFILEHEADER header;
    std::memcpy(&header, file.data(), sizeof header);
    if (header.bfType != 0x4D42 || header.bfOffBits < kHeaders || header.bfOffBits > expected)
        return nullptr;
    // The header and colour table, copied to aligned memory (they follow a 14-byte file header).
    std::vector<DWORD> info((header.bfOffBits - sizeof header + sizeof(DWORD) - 1) / sizeof(DWORD));
    std::memcpy(info.data(), file.data() + sizeof header, header.bfOffBits - sizeof header);
    const auto *bitmapInfo = reinterpret_cast<const BITMAPINFO *>(info.data());
    const BITMAPINFOHEADER &h = bitmapInfo->bmiHeader;
    if (h.biSize < sizeof h || h.biWidth <= 0 || h.biWidth > 65535 || h.biHeight == 0 ||
        h.biHeight > static_cast<LONG>(kMaxRows) || h.biHeight < -static_cast<LONG>(kMaxRows) || h.biPlanes != 1 ||
        h.biCompression != BI_RGB ||
        (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32))
        return nullptr;
    const std::size_t stride = (static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    const std::size_t bytes = stride * rows;
    if (bytes > expected - header.bfOffBits || (filtered && got != expected + rows))
        return nullptr;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return bitmap;
    const BYTE *pixels = file.data() + header.bfOffBits;
    if (!filtered) {
        std::memcpy(bits, pixels, bytes);
    } else if (!UnfilterRows(pixels, static_cast<BYTE *>(bits), stride, rows,
                             static_cast<std::size_t>(std::max(1, h.biBitCount / 8)))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

bool TBitmap::LoadFromResourceName(HINSTANCE instance, const char *name) {
    TGdiHandle<HBITMAP> loaded;
    if (HRSRC packed = FindResourceA(instance, name, "ZBITMAP")) {
        HGLOBAL data = LoadResource(instance, packed);
        loaded.reset(UnpackBitmap(data ? LockResource(data) : nullptr, SizeofResource(instance, packed)));
    } else {
        loaded.reset(static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    }
    if (!loaded)
        return false;
    // A 24-bit bitmap of rows kept bottom up, the kind SetSize makes, is kept as it is; any other is
    // copied into one.
    DIBSECTION section{};
    if (RowsOf24BitDib(loaded.get(), section)) {
        Replace(loaded.release(), section.dsBm.bmWidth, section.dsBm.bmHeight);
        return true;
    }
    return LoadFromHandle(loaded.get());
}

namespace {

int CALLBACK FoundFamily(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM found) {
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

} // namespace

bool FontFamilyExists(const char *family) {
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, family, LF_FACESIZE);
    bool found = false;
    TWindowDc dc(nullptr);
    EnumFontFamiliesExA(dc.get(), &lf, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// Registers the embedded font once per process: a second registration would replace the first
// while fonts made from it may still be in use.
bool EnsureFontFamily(const char *family, const char *resourceName) {
    static TFontResource registered; // stays for the life of the process
    if (registered || FontFamilyExists(family))
        return true;
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, resourceName, MAKEINTRESOURCEA(10)); // RT_RCDATA
    HGLOBAL data = info ? LoadResource(module, info) : nullptr;
    void *bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        return false;
    DWORD count = 0;
    registered.reset(AddFontMemResourceEx(bytes, SizeofResource(module, info), nullptr, &count));
    return registered && count > 0;
}

void DrawFrame(TCanvas *canvas, int width, int height, TColor topLeft, TColor bottomRight) {
    DrawFrame(canvas, Rect(0, 0, width, height), topLeft, bottomRight);
}

void DrawFrame(TCanvas *canvas, const TRect &r, TColor topLeft, TColor bottomRight) {
    const int right = r.Right - 1, bottom = r.Bottom - 1;
    canvas->Pen.Color = topLeft;
    canvas->MoveTo(r.Left, bottom);
    canvas->LineTo(r.Left, r.Top);
    canvas->LineTo(right, r.Top);
    canvas->Pen.Color = bottomRight;
    canvas->LineTo(right, bottom);
    canvas->LineTo(r.Left, bottom);
}
