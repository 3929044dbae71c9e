// The backgrounds and the memory slot drawn from their rules, the rules tools/make_artwork.py drew the
// shipped 96 DPI bitmaps by. Every step is done with the same double arithmetic in the same order
// (a + (b - a) * t is not a * (1 - t) + b * t), the random lattices come from the same Mersenne Twister
// draws (seeded from an array of one word, 53-bit fractions) and colours round half to even: at 96 DPI
// the result is those bitmaps to the byte (with SSE2 arithmetic, as in the 64-bit build; the x87
// arithmetic of a 32-bit build keeps more precision and may tip a rare pixel by a level).
//
// At another scale s = dpi / 96 the pixel at x samples the design at x / s: a lattice cell of c pixels
// at 96 DPI spans c * s pixels, the lattices have the same size and values, and the pixels whose x / s
// is whole sample exactly the points the 96 DPI picture's pixels sample. The clouds are stretched over
// the 96 DPI picture's range at every scale; only their dither comes from a quicker source there, and
// their colours are worked out in fixed point.
#include "Artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The Mersenne Twister (MT19937) seeded with one 32-bit word through its array seeding, giving
// fractions in [0, 1) of 53 random bits each.
class TRandom {
public:
    explicit TRandom(std::uint32_t seed) {
        Seed(19650218u);
        int i = 1;
        for (int k = N; k; --k) { // the key has one word: j stays 0
            state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525u)) + seed;
            if (++i >= N) {
                state_[0] = state_[N - 1];
                i = 1;
            }
        }
        for (int k = N - 1; k; --k) {
            state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941u)) - i;
            if (++i >= N) {
                state_[0] = state_[N - 1];
                i = 1;
            }
        }
        state_[0] = 0x80000000u;
        next_ = N;
    }

    double Fraction() {
        const std::uint32_t a = Word() >> 5, b = Word() >> 6;
        return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
    }

private:
    static constexpr int N = 624, M = 397;

    void Seed(std::uint32_t s) {
        state_[0] = s;
        for (int i = 1; i < N; ++i)
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }

    static std::uint32_t Twist(std::uint32_t upper, std::uint32_t lower, std::uint32_t distant) {
        const std::uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
        return distant ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
    }

    // The next word, tempered; the state is renewed every N words.
    std::uint32_t Word() {
        if (next_ >= N)
            Renew();
        std::uint32_t y = state_[next_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

    void Renew() {
        int k = 0;
        for (; k < N - M; ++k)
            state_[k] = Twist(state_[k], state_[k + 1], state_[k + M]);
        for (; k < N - 1; ++k)
            state_[k] = Twist(state_[k], state_[k + 1], state_[k + M - N]);
        state_[N - 1] = Twist(state_[N - 1], state_[0], state_[M - 1]);
        next_ = 0;
    }

    std::uint32_t state_[N];
    int next_ = N;
};

// Rounds half to even, as the pictures were rounded; kept to a byte.
int Round(double v) {
#ifdef __SSE2__
    const int r = _mm_cvtsd_si32(_mm_set_sd(v)); // the default rounding: to nearest, ties to even
#else
    const long r = std::lrint(v);
#endif
    return r < 0 ? 0 : r > 255 ? 255 : static_cast<int>(r);
}

using TRgb = std::array<int, 3>;

TRgb Mix(const TRgb &a, const TRgb &b, double t) {
    return {Round(a[0] + (b[0] - a[0]) * t), Round(a[1] + (b[1] - a[1]) * t), Round(a[2] + (b[2] - a[2]) * t)};
}

// Where each pixel along one axis falls on a lattice of cells `cell` pixels wide at 96 DPI: the cell
// and the smoothstep of the position inside it.
struct TAxis {
    std::vector<int> Cell;
    std::vector<double> Weight;
};

TAxis Axis(int count, int cell, int dpi) {
    TAxis axis;
    axis.Cell.resize(count);
    axis.Weight.resize(count);
    const double span = static_cast<double>(cell) * dpi;
    for (int i = 0; i < count; ++i) {
        const double u = static_cast<double>(i) * 96 / span; // i / cell at 96 DPI, to the last bit
        const double whole = std::floor(u);
        const double t = u - whole;
        axis.Cell[i] = static_cast<int>(whole);
        axis.Weight[i] = t * t * (3 - 2 * t);
    }
    return axis;
}

// One octave of value noise: a lattice of cells `cell` pixels wide at 96 DPI whose values are drawn
// from rng, row by row, as for a w by h picture at 96 DPI (w / cell + 3 across, h / cell + 3 down),
// whatever the size drawn; weighted by amp after offset is taken off.
class TOctave {
public:
    TOctave(int w, int h, int cell, int dpi, int width, int height, TRandom &rng, double amp, double offset)
        : gridWidth_(w / cell + 3), amp_(amp), offset_(offset),
          grid_(static_cast<std::size_t>(gridWidth_) * (h / cell + 3)), across_(Axis(width, cell, dpi)),
          down_(Axis(height, cell, dpi)), upper_(width), rise_(width) {
        for (double &g : grid_)
            g = rng.Fraction();
    }

    // Adds this octave's row y to sum.
    void AddRow(int y, double *sum) {
        const int gy = down_.Cell[y];
        if (gy != row_) { // the noise along the lattice rows above and below, and the rise between them
            const double *above = &grid_[static_cast<std::size_t>(gy) * gridWidth_], *below = above + gridWidth_;
            for (std::size_t x = 0; x < upper_.size(); ++x) {
                const int c = across_.Cell[x];
                const double sx = across_.Weight[x];
                upper_[x] = above[c] + (above[c + 1] - above[c]) * sx;
                rise_[x] = below[c] + (below[c + 1] - below[c]) * sx - upper_[x];
            }
            row_ = gy;
        }
        const double sy = down_.Weight[y], amp = amp_, offset = offset_;
        const double *upper = upper_.data(), *rise = rise_.data();
        for (std::size_t x = 0, n = upper_.size(); x < n; ++x)
            sum[x] += amp * ((upper[x] + rise[x] * sy) - offset);
    }

private:
    int gridWidth_;
    double amp_, offset_;
    std::vector<double> grid_;
    TAxis across_, down_;
    std::vector<double> upper_, rise_;
    int row_ = -1;
};

// A bitmap of a given size whose pixels are written directly (TBitmap::ScanLine); null when it has none.
TBitmap *PixelsOf(TBitmap &out, int width, int height) {
    out.SetSize(width, height);
    GdiFlush(); // the old picture kept by SetSize, before its pixels are written over
    return out.ScanLine(0) ? &out : nullptr;
}

// Clouds: five octaves of value noise, stretched to 0..1 over the 96 DPI picture, kept to
// from..from + span of the way from dark to light, with half a level of dither.
struct TClouds {
    int Width, Height;
    std::uint32_t Seed;
    TRgb Dark, Light;
    double From, Span;
};

constexpr TClouds kWindowClouds{321, 233, 1998, {98, 110, 132}, {164, 176, 196}, 0.12, 0.76};
// The options dialog's: lighter and calmer, so black text and the standard controls read well on it.
constexpr TClouds kOptionsClouds{282, 258, 2024, {176, 186, 204}, {214, 221, 234}, 0.1, 0.8};

// The five octaves of the clouds drawn width by height pixels for dpi, each half as wide as the one
// before and weighing 0.55 times as much, and the sum of their weights.
std::vector<TOctave> CloudOctaves(const TClouds &look, int dpi, int width, int height, double &norm) {
    TRandom rng(look.Seed);
    std::vector<TOctave> octaves;
    double amp = 1.0;
    norm = 0.0;
    for (int cell : {96, 48, 24, 12, 6}) {
        octaves.emplace_back(look.Width, look.Height, cell, dpi, width, height, rng, amp, 0.0);
        norm += amp;
        amp *= 0.55;
    }
    return octaves;
}

void SumRow(std::vector<TOctave> &octaves, int y, std::vector<double> &sum) {
    std::fill(sum.begin(), sum.end(), 0.0);
    for (TOctave &octave : octaves)
        octave.AddRow(y, sum.data());
}

// The range of the clouds: the 96 DPI picture's at every scale, so a point of the clouds has one colour
// at every scale; where a larger picture samples between the 96 DPI pixels, it may reach a little beyond.
void CloudRange(const TClouds &look, double &lo, double &hi) {
    double norm = 0.0;
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    std::vector<TOctave> octaves = CloudOctaves(look, 96, look.Width, look.Height, norm);
    std::vector<double> sum(look.Width);
    for (int y = 0; y < look.Height; ++y) {
        SumRow(octaves, y, sum);
        for (double v : sum) {
            lo = std::min(lo, v / norm);
            hi = std::max(hi, v / norm);
        }
    }
}

// The stored 96 DPI picture, drawn with its own dither and arithmetic.
void DrawStoredClouds(TBitmap &out, const TClouds &look) {
    double lo, hi, norm;
    CloudRange(look, lo, hi);
    const double range = hi - lo;
    const int steps[3] = {look.Light[0] - look.Dark[0], look.Light[1] - look.Dark[1], look.Light[2] - look.Dark[2]};
    std::vector<TOctave> octaves = CloudOctaves(look, 96, look.Width, look.Height, norm);
    std::vector<double> sum(look.Width);
    TBitmap *pixels = PixelsOf(out, look.Width, look.Height);
    if (!pixels)
        return;
    TRandom dither(look.Seed + 1);
    for (int y = 0; y < look.Height; ++y) {
        SumRow(octaves, y, sum);
        BYTE *p = pixels->ScanLine(y);
        for (int x = 0; x < look.Width; ++x, p += 3) {
            double t = (sum[x] / norm - lo) / range;
            t = look.From + look.Span * t;
            for (int c = 0; c < 3; ++c) // red, green, blue: stored the other way round
                p[2 - c] = static_cast<BYTE>(Round(look.Dark[c] + steps[c] * t + dither.Fraction() - 0.5));
        }
    }
}

// SplitMix64's draw number n + 1 from seed: 64 random bits, drawn for any n in any order.
std::uint64_t QuickDraw(std::uint64_t seed, std::uint64_t n) {
    std::uint64_t z = seed + (n + 1) * 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

} // namespace

// The clouds at a scale other than 96 DPI, any part of any row in any order. Where a pixel's draws are
// not the stored picture's anyway, the same colour and the same half level of dither in 16-bit fixed
// point: the place between dark and light once a pixel, and one quicker draw, found from the pixel's
// place, split three ways for the dither.
class TCloudRows {
public:
    TCloudRows(const TClouds &look, int dpi)
        : Width(MulDiv(look.Width, dpi, 96)), Height(MulDiv(look.Height, dpi, 96)), look_(look),
          sum_(std::max(Width, 0)) {
        double lo, hi, norm = 1.0;
        CloudRange(look, lo, hi);
        if (Width > 0 && Height > 0)
            octaves_ = CloudOctaves(look, dpi, Width, Height, norm);
        const double range = hi - lo;
        scale_ = look.Span / (norm * range) * 65536.0;
        shift_ = (look.From - look.Span * lo / range) * 65536.0;
    }

    const int Width, Height;

    // Pixels x0 to x1 (excluded) of row y: blue, green and red, step bytes apart, from out on.
    void Row(int y, int x0, int x1, BYTE *out, int step) {
        if (y != row_) {
            SumRow(octaves_, y, sum_);
            row_ = y;
        }
        const int steps[3] = {look_.Light[0] - look_.Dark[0], look_.Light[1] - look_.Dark[1],
                              look_.Light[2] - look_.Dark[2]};
        std::uint64_t n = static_cast<std::uint64_t>(y) * Width + x0;
        for (int x = x0; x < x1; ++x, ++n, out += step) {
            const auto t = static_cast<std::int32_t>(std::floor(sum_[x] * scale_ + shift_));
            const std::uint64_t draws = QuickDraw(look_.Seed + 1, n);
            for (int c = 0; c < 3; ++c) {
                const std::int32_t level = look_.Dark[c] * 65536 + steps[c] * t +
                                           static_cast<std::int32_t>((draws >> (16 * c)) & 0xffff);
                out[2 - c] = static_cast<BYTE>(std::clamp(level >> 16, 0, 255));
            }
        }
    }

private:
    TClouds look_;
    std::vector<TOctave> octaves_;
    std::vector<double> sum_;
    double scale_ = 0.0, shift_ = 0.0;
    int row_ = -1;
};

namespace {

void DrawClouds(TBitmap &out, const TClouds &look, int dpi) {
    if (dpi == 96) {
        DrawStoredClouds(out, look);
        return;
    }
    TCloudRows rows(look, dpi);
    if (rows.Width <= 0 || rows.Height <= 0) {
        out.SetSize(0, 0);
        return;
    }
    TBitmap *pixels = PixelsOf(out, rows.Width, rows.Height);
    if (!pixels)
        return;
    for (int y = 0; y < rows.Height; ++y)
        rows.Row(y, 0, rows.Width, pixels->ScanLine(y), 3);
}

// The memory slot: a marbled bar with a thin raised bevel and, at its right end, a sunken box for the
// slot's quick-key letter, in two looks.
constexpr int kSlotWidth = 185, kSlotHeight = 25;
constexpr RECT kSlotBox{160, 2, 182, 23};

struct TSlotLook {
    TRgb Dark, Light, Vein;
};
constexpr TSlotLook kSlotGrey{{86, 88, 96}, {164, 166, 174}, {52, 54, 62}}; // normal
constexpr TSlotLook kSlotCyan{{14, 110, 128}, {84, 186, 200}, {6, 66, 82}}; // focused
constexpr TRgb kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Marbling, row by row: for each pixel its tone in 0..1 (1 the lightest) and how much a dark vein
// covers it (0..1). Soft bands along the bar, bent by turbulence, with thin veins that fade out at their
// edges.
class TMarble {
public:
    TMarble(int width, int height, int dpi) : dpi_(dpi), turbulence_(width), fine_(width) {
        TRandom rng(7);
        double amp = 1.0;
        for (int cell : {40, 20, 10, 5}) {
            bends_.emplace_back(kSlotWidth, kSlotHeight, cell, dpi, width, height, rng, amp, 0.5);
            amp *= 0.5;
        }
        grain_.emplace_back(kSlotWidth, kSlotHeight, 3, dpi, width, height, rng, 1.0, 0.0);
    }

    void Row(int y, double *tone, double *vein) {
        std::fill(turbulence_.begin(), turbulence_.end(), 0.0);
        for (TOctave &octave : bends_)
            octave.AddRow(y, turbulence_.data());
        std::fill(fine_.begin(), fine_.end(), 0.0);
        grain_[0].AddRow(y, fine_.data());
        const double ys = static_cast<double>(y) * 96 / dpi_;
        for (std::size_t x = 0; x < turbulence_.size(); ++x) {
            const double xs = static_cast<double>(x) * 96 / dpi_;
            const double phase = xs * 0.045 + ys * 0.16 + 5.0 * turbulence_[x];
            tone[x] = 0.2 + 0.6 * (0.5 + 0.5 * std::sin(phase)) + 0.2 * fine_[x];
            const double closeness = std::fabs(std::sin(phase * 1.7 + 1.3)); // 0 on a vein's centre line
            const double edge = 1.0 - closeness / 0.16;
            vein[x] = edge > 0.0 ? std::pow(edge, 1.5) : 0.0; // mostly outside a vein
        }
    }

private:
    int dpi_;
    std::vector<TOctave> bends_, grain_; // the turbulence's octaves; the fine noise, one octave
    std::vector<double> turbulence_, fine_;
};

// One frame of the strip: its pixels in the bitmap, from column Left on.
struct TFrame {
    const TBitmap &Pixels;
    int Left;
    TRgb Get(int x, int y) const {
        const BYTE *p = Pixels.ScanLine(y) + 3 * (Left + x);
        return {p[2], p[1], p[0]};
    }
    void Set(int x, int y, const TRgb &c) const {
        BYTE *p = Pixels.ScanLine(y) + 3 * (Left + x);
        p[0] = static_cast<BYTE>(c[2]);
        p[1] = static_cast<BYTE>(c[1]);
        p[2] = static_cast<BYTE>(c[0]);
    }
};

// One one-pixel ring of a bevel: top and left mixed toward lit, bottom and right toward shade; the two
// corners where they meet go half way.
void Bevel(const TFrame &f, int x0, int y0, int x1, int y1, const TRgb &lit, const TRgb &shade, double litT,
           double shadeT) {
    if (x0 > x1 || y0 > y1)
        return;
    const TRgb plain[2] = {f.Get(x1, y0), f.Get(x0, y1)};
    for (int x = x0; x <= x1; ++x) {
        f.Set(x, y0, Mix(f.Get(x, y0), lit, litT));
        f.Set(x, y1, Mix(f.Get(x, y1), shade, shadeT));
    }
    for (int y = y0 + 1; y < y1; ++y) {
        f.Set(x0, y, Mix(f.Get(x0, y), lit, litT));
        f.Set(x1, y, Mix(f.Get(x1, y), shade, shadeT));
    }
    f.Set(x1, y0, Mix(Mix(plain[0], lit, litT), Mix(plain[0], shade, shadeT), 0.5));
    f.Set(x0, y1, Mix(Mix(plain[1], lit, litT), Mix(plain[1], shade, shadeT), 0.5));
}

// A ring of a bevel as many pixels thick as one pixel at 96 DPI covers at this scale (the band from
// from96 to to96 pixels in from the rectangle's edges, scaled), each pixel ring mixed as above.
void ThickBevel(const TFrame &f, const RECT &r, int from96, int to96, int dpi, const TRgb &lit, const TRgb &shade,
                double litT, double shadeT) {
    for (int k = MulDiv(from96, dpi, 96); k < MulDiv(to96, dpi, 96); ++k)
        Bevel(f, r.left + k, r.top + k, r.right - 1 - k, r.bottom - 1 - k, lit, shade, litT, shadeT);
}

} // namespace

void DrawWindowBackground(TBitmap &out, int dpi) {
    DrawClouds(out, kWindowClouds, dpi);
}

void DrawOptionsBackground(TBitmap &out, int dpi) {
    DrawClouds(out, kOptionsClouds, dpi);
}

TWindowBackground::TWindowBackground(int dpi) : rows_(std::make_unique<TCloudRows>(kWindowClouds, dpi)) {}

TWindowBackground::~TWindowBackground() = default;

int TWindowBackground::Width() const {
    return rows_->Width;
}

int TWindowBackground::Height() const {
    return rows_->Height;
}

void TWindowBackground::Draw(HDC dc, const RECT &part) {
    const int x0 = std::max<int>(part.left, 0), x1 = std::min<int>(part.right, rows_->Width);
    const int y0 = std::max<int>(part.top, 0), y1 = std::min<int>(part.bottom, rows_->Height);
    if (x0 >= x1 || y0 >= y1)
        return;
    // A band of rows at a time, 4 bytes a pixel (a copy to a screen of today's is a plain copy), its
    // rows bottom up as a device-independent bitmap's are.
    constexpr int kBand = 32;
    const int width = x1 - x0;
    std::vector<BYTE> band(static_cast<std::size_t>(width) * 4 * kBand);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (int top = y0; top < y1; top += kBand) {
        const int rows = std::min(kBand, y1 - top);
        for (int y = 0; y < rows; ++y)
            rows_->Row(top + y, x0, x1, &band[static_cast<std::size_t>(rows - 1 - y) * 4 * width], 4);
        info.bmiHeader.biHeight = rows;
        SetDIBitsToDevice(dc, x0, top, width, rows, 0, 0, 0, rows, band.data(), &info, DIB_RGB_COLORS);
    }
}

RECT MemorySlotBox(int dpi) {
    return {MulDiv(kSlotBox.left, dpi, 96), MulDiv(kSlotBox.top, dpi, 96), MulDiv(kSlotBox.right, dpi, 96),
            MulDiv(kSlotBox.bottom, dpi, 96)};
}

void DrawMemorySlot(TBitmap &out, int dpi) {
    const int width = MulDiv(kSlotWidth, dpi, 96), height = MulDiv(kSlotHeight, dpi, 96);
    if (width <= 0 || height <= 0) {
        out.SetSize(0, 0);
        return;
    }
    TBitmap *pixels = PixelsOf(out, 2 * width, height);
    if (!pixels)
        return;
    const TFrame frames[2] = {{*pixels, 0}, {*pixels, width}};
    const TSlotLook *looks[2] = {&kSlotGrey, &kSlotCyan};
    const RECT box = MemorySlotBox(dpi);
    TMarble marble(width, height, dpi);
    std::vector<double> tone(width), vein(width);
    for (int y = 0; y < height; ++y) {
        marble.Row(y, tone.data(), vein.data());
        for (int i = 0; i < 2; ++i) {
            const TSlotLook &look = *looks[i];
            for (int x = 0; x < width; ++x)
                frames[i].Set(x, y, Mix(Mix(look.Dark, look.Light, tone[x]), look.Vein, 0.7 * vein[x]));
            // The letter's box: a darker, calmer patch of the same stone.
            if (y >= box.top && y < box.bottom)
                for (int x = box.left; x < box.right; ++x) {
                    const TRgb c = Mix(Mix(look.Dark, look.Light, 0.2 + 0.35 * tone[x]), look.Vein, 0.3 * vein[x]);
                    frames[i].Set(x, y, Mix(c, kBlack, 0.3));
                }
        }
    }
    const RECT all{0, 0, width, height};
    for (const TFrame &frame : frames) {
        // The box sunk with a two-step bevel; the frame's thin raised bevel, a lit outer ring and a
        // softer one inside it.
        ThickBevel(frame, box, 0, 1, dpi, kBlack, kWhite, 0.6, 0.55);
        ThickBevel(frame, box, 1, 2, dpi, kBlack, kWhite, 0.3, 0.2);
        ThickBevel(frame, all, 0, 1, dpi, kWhite, kBlack, 0.6, 0.6);
        ThickBevel(frame, all, 1, 2, dpi, kWhite, kBlack, 0.25, 0.25);
    }
}
