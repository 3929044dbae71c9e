#include "ScaledBitmaps.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One destination pixel's share of the source along an axis: the first source pixel and the weight of
// each, in 1/65536ths of the whole.
struct TSpan {
    int first;
    std::vector<unsigned> weights;
};

std::vector<TSpan> Spans(int sourceLength, int destLength) {
    std::vector<TSpan> spans(static_cast<std::size_t>(destLength));
    for (int d = 0; d < destLength; ++d) {
        // The destination pixel covers [d * s / n, (d + 1) * s / n) of the source, in units of 1/n source pixel.
        const long long begin = static_cast<long long>(d) * sourceLength, end = begin + sourceLength;
        const long long n = destLength;
        TSpan &span = spans[static_cast<std::size_t>(d)];
        span.first = static_cast<int>(begin / n);
        const int last = static_cast<int>(std::min<long long>((end - 1) / n, sourceLength - 1));
        unsigned given = 0;
        for (int s = span.first; s <= last; ++s) {
            const long long from = std::max(begin, s * n), to = std::min(end, (s + 1) * n);
            const unsigned w = static_cast<unsigned>((to - from) * 65536 / sourceLength);
            span.weights.push_back(w);
            given += w;
        }
        span.weights.back() += 65536 - given; // what rounding left over
    }
    return spans;
}

} // namespace

void ResampleBitmap(TBitmap &source, const RECT &from, TBitmap &dest, const RECT &to) {
    GdiFlush(); // what GDI drew on either, before their pixels are read and written
    const int sw = from.right - from.left, sh = from.bottom - from.top;
    const int dw = to.right - to.left, dh = to.bottom - to.top;
    if (!source.ScanLine(0) || !dest.ScanLine(0) || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || from.left < 0 ||
        from.top < 0 || from.right > source.Width() || from.bottom > source.Height() || to.left < 0 || to.top < 0 ||
        to.right > dest.Width() || to.bottom > dest.Height())
        return;
    if (sw == dw && sh == dh) {
        for (int y = 0; y < dh; ++y)
            std::copy_n(source.ScanLine(from.top + y) + from.left * 3, dw * 3, dest.ScanLine(to.top + y) + to.left * 3);
        return;
    }
    const std::vector<TSpan> xs = Spans(sw, dw), ys = Spans(sh, dh);
    // Columns first, into rows of 16.16 sums; then rows.
    std::vector<unsigned> across(static_cast<std::size_t>(dw) * 3 * sh);
    for (int y = 0; y < sh; ++y) {
        const BYTE *row = source.ScanLine(from.top + y) + from.left * 3;
        unsigned *sums = &across[static_cast<std::size_t>(y) * dw * 3];
        for (int x = 0; x < dw; ++x) {
            const TSpan &span = xs[static_cast<std::size_t>(x)];
            unsigned b = 0, g = 0, r = 0;
            const BYTE *p = row + span.first * 3;
            for (unsigned w : span.weights) {
                b += p[0] * w;
                g += p[1] * w;
                r += p[2] * w;
                p += 3;
            }
            sums[x * 3] = b >> 8;
            sums[x * 3 + 1] = g >> 8;
            sums[x * 3 + 2] = r >> 8;
        }
    }
    for (int y = 0; y < dh; ++y) {
        const TSpan &span = ys[static_cast<std::size_t>(y)];
        BYTE *row = dest.ScanLine(to.top + y) + to.left * 3;
        for (int i = 0; i < dw * 3; ++i) {
            unsigned long long v = 0;
            const unsigned *column = &across[static_cast<std::size_t>(span.first) * dw * 3 + i];
            for (unsigned w : span.weights) {
                v += static_cast<unsigned long long>(*column) * w;
                column += static_cast<std::size_t>(dw) * 3;
            }
            // v is the value times 256 * 65536; rounded to the nearest level.
            row[i] = static_cast<BYTE>(std::min<unsigned long long>(255, (v + (1ull << 23)) >> 24));
        }
    }
}

int PictureSetForDpi(UINT dpi) {
    if (dpi <= 96)
        return 1;
    return dpi <= 192 ? 2 : 3;
}

bool LoadPictureForDpi(TBitmap &out, HINSTANCE instance, const char *name, UINT dpi, int frames, int frameWidth,
                       int frameHeight) {
    frames = std::max(frames, 1);
    // Straight into out: at the scales with pictures of their own that is all there is to do.
    bool loaded = false;
    for (int set = PictureSetForDpi(dpi); set > 1 && !loaded; --set)
        loaded = out.LoadFromResourceName(instance, (std::string(name) + "_" + char('0' + set) + "X").c_str());
    if (!loaded && !out.LoadFromResourceName(instance, name))
        return false;
    if (out.Width() == frameWidth * frames && out.Height() == frameHeight)
        return true;
    TBitmap original;
    original.Assign(&out);
    out.SetSize(0, 0);
    out.SetSize(frameWidth * frames, frameHeight);
    const int sourceWidth = original.Width() / frames;
    for (int f = 0; f < frames; ++f)
        ResampleBitmap(original, RECT{f * sourceWidth, 0, (f + 1) * sourceWidth, original.Height()}, out,
                       RECT{f * frameWidth, 0, (f + 1) * frameWidth, frameHeight});
    return true;
}
