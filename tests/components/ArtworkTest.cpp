// The backgrounds and the memory slot drawn from their rules: at 96 DPI exactly the bitmaps the program
// ships, at larger scales the same design at that resolution (same clouds, same veins, bevels and the
// letter box scaled), not the small picture enlarged.
#include "../../components/Artwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string SourcePath(const std::string &relative) {
    return "Z:" CORVANE_SOURCE_DIR "/" + relative;
}

// A picture's pixels, top row first, red, green and blue for each.
struct TPicture {
    int Width = 0, Height = 0;
    std::vector<int> Rgb;
    int At(int x, int y, int c) const { return Rgb[(static_cast<std::size_t>(y) * Width + x) * 3 + c]; }
};

TPicture Read(HBITMAP bitmap) {
    TPicture picture;
    DIBSECTION section{};
    GdiFlush();
    if (!bitmap || GetObject(bitmap, sizeof section, &section) != sizeof section ||
        (section.dsBm.bmBitsPixel != 24 && section.dsBm.bmBitsPixel != 32))
        return picture;
    const int step = section.dsBm.bmBitsPixel / 8;
    picture.Width = section.dsBm.bmWidth;
    picture.Height = section.dsBm.bmHeight;
    const auto *bits = static_cast<const BYTE *>(section.dsBm.bmBits);
    for (int y = 0; y < picture.Height; ++y) {
        const int row = section.dsBmih.biHeight > 0 ? picture.Height - 1 - y : y;
        const BYTE *p = bits + static_cast<std::size_t>(row) * section.dsBm.bmWidthBytes;
        for (int x = 0; x < picture.Width; ++x, p += step)
            picture.Rgb.insert(picture.Rgb.end(), {p[2], p[1], p[0]});
    }
    return picture;
}

TPicture ReadFile(const std::string &name) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, SourcePath("resources/" + name + ".bmp").c_str(),
                                                     IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    TPicture picture = Read(bitmap);
    DeleteObject(bitmap);
    return picture;
}

struct TArtwork {
    const char *Name; // the shipped bitmap, resources/<Name>.bmp
    void (*Draw)(TBitmap &, int);
    bool Slot;
};
const TArtwork kArtwork[] = {
    {"Background", DrawWindowBackground, false},
    {"OptionsBackground", DrawOptionsBackground, false},
    {"MemorySlot", DrawMemorySlot, true},
};

TPicture Drawn(const TArtwork &art, int dpi) {
    TBitmap out;
    art.Draw(out, dpi);
    return Read(out.Handle());
}

TEST(ArtworkTest, At96DpiEachPictureIsTheShippedBitmap) {
    for (const TArtwork &art : kArtwork) {
        SCOPED_TRACE(art.Name);
        const TPicture want = ReadFile(art.Name), got = Drawn(art, 96);
        ASSERT_GT(want.Width, 0);
        ASSERT_EQ(got.Width, want.Width);
        ASSERT_EQ(got.Height, want.Height);
        int differing = 0;
        for (std::size_t i = 0; i < want.Rgb.size(); ++i)
            if (got.Rgb[i] != want.Rgb[i] && differing++ == 0)
                ADD_FAILURE() << "first difference at x " << i / 3 % want.Width << " y " << i / 3 / want.Width
                              << " channel " << i % 3 << ": " << got.Rgb[i] << " instead of " << want.Rgb[i];
        EXPECT_EQ(differing, 0);
    }
}

TEST(ArtworkTest, SizesAndTheLetterBoxScaleWithTheDpi) {
    struct {
        int Dpi;
        SIZE Window, Options, Slot;
        RECT Box;
    } const cases[] = {
        {96, {321, 233}, {282, 258}, {370, 25}, {160, 2, 182, 23}},
        {120, {401, 291}, {353, 323}, {462, 31}, {200, 3, 228, 29}},
        {144, {482, 350}, {423, 387}, {556, 38}, {240, 3, 273, 35}},
        {192, {642, 466}, {564, 516}, {740, 50}, {320, 4, 364, 46}},
        {288, {963, 699}, {846, 774}, {1110, 75}, {480, 6, 546, 69}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dpi);
        const SIZE want[] = {c.Window, c.Options, c.Slot};
        for (int i = 0; i < 3; ++i) {
            TBitmap out;
            kArtwork[i].Draw(out, c.Dpi);
            EXPECT_EQ(out.Width(), want[i].cx) << kArtwork[i].Name;
            EXPECT_EQ(out.Height(), want[i].cy) << kArtwork[i].Name;
        }
        const RECT box = MemorySlotBox(c.Dpi);
        EXPECT_EQ(box.left, c.Box.left);
        EXPECT_EQ(box.top, c.Box.top);
        EXPECT_EQ(box.right, c.Box.right);
        EXPECT_EQ(box.bottom, c.Box.bottom);
        // The program writes the letter from x 185 - 23 at 96 DPI: inside the box at every scale.
        EXPECT_GT(MulDiv(185 - 23, c.Dpi, 96), box.left);
    }
}

// Where a 96 DPI slot frame's bevel rings meet (a top right or bottom left corner, mixed half way): at a
// larger scale the ring is thicker and the same spot lies on one of its sides. At a scale that is not
// whole, a ring's thickness is rounded, so the bevels and the pixels next to them may move by a pixel.
bool SlotBevelMoves(int x, int y, bool wholeScale) {
    if (wholeScale) {
        for (int k = 0; k < 2; ++k)
            if ((x == 184 - k && y == k) || (x == k && y == 24 - k) || (x == 181 - k && y == 2 + k) ||
                (x == 160 + k && y == 22 - k))
                return true;
        return false;
    }
    // the frame's rings and the pixel inside them; the box's rings, the pixel inside and the one round them
    const bool nearBox = x >= 159 && x <= 182 && y >= 1 && y <= 23 && !(x >= 163 && x <= 178 && y >= 5 && y <= 19);
    return std::min({x, 184 - x, y, 24 - y}) < 3 || nearBox;
}

// The pixels of a larger picture whose place, divided by the scale, is whole sample exactly the points
// the 96 DPI picture's pixels sample: the clouds there differ only by their dither (half a level either
// way), the marble not at all.
TEST(ArtworkTest, PixelsOnThe96DpiGridAreThe96DpiPixels) {
    for (const TArtwork &art : kArtwork) {
        const TPicture small = Drawn(art, 96);
        for (int dpi : {120, 144, 192, 288}) {
            SCOPED_TRACE(std::string(art.Name) + " at " + std::to_string(dpi));
            const TPicture big = Drawn(art, dpi);
            const int frame = MulDiv(185, dpi, 96); // the slot's frames, each on its own grid
            int compared = 0, worst = 0, differing = 0;
            for (int y = 0; y < big.Height; ++y)
                for (int x = 0; x < big.Width; ++x) {
                    const int local = art.Slot ? x % frame : x;
                    if (local * 96 % dpi || y * 96 % dpi)
                        continue;
                    const int sx = local * 96 / dpi + (art.Slot ? x / frame * 185 : 0), sy = y * 96 / dpi;
                    if (art.Slot && SlotBevelMoves(sx % 185, sy, dpi % 96 == 0))
                        continue;
                    ++compared;
                    for (int c = 0; c < 3; ++c) {
                        const int d = std::abs(big.At(x, y, c) - small.At(sx, sy, c));
                        worst = std::max(worst, d);
                        differing += d != 0;
                    }
                }
            EXPECT_GT(compared, art.Slot ? 400 : 4000);
            if (art.Slot)
                EXPECT_EQ(differing, 0);
            else
                EXPECT_LE(worst, 1);
        }
    }
}

// Between those points too: the larger picture averaged over each 96 DPI pixel's area is that pixel, up
// to the dither and the finest detail. The slot's veins are thin and sharp, so there a pixel's area
// can differ much from the point it samples; only the mean is held, away from the bevels.
TEST(ArtworkTest, ReducedTo96DpiTheLargerPicturesAreThe96DpiOnes) {
    for (const TArtwork &art : kArtwork) {
        const TPicture small = Drawn(art, 96);
        for (int dpi : {144, 192}) {
            SCOPED_TRACE(std::string(art.Name) + " at " + std::to_string(dpi));
            const TPicture big = Drawn(art, dpi);
            double total = 0, worst = 0;
            int count = 0;
            for (int y = 0; y < small.Height; ++y)
                for (int x = 0; x < small.Width; ++x)
                    for (int c = 0; c < 3; ++c) {
                        if (art.Slot && SlotBevelMoves(x % 185, y, false))
                            continue;
                        // The area of pixel (x, y) at the larger scale, [x * s, (x + 1) * s) within its
                        // slot frame.
                        const int left = art.Slot ? x / 185 * MulDiv(185, dpi, 96) : 0, local = art.Slot ? x % 185 : x;
                        const double x0 = left + local * dpi / 96.0, x1 = left + (local + 1) * dpi / 96.0;
                        const double y0 = y * dpi / 96.0, y1 = (y + 1) * dpi / 96.0;
                        double sum = 0, area = 0;
                        for (int by = static_cast<int>(y0); by < y1 && by < big.Height; ++by)
                            for (int bx = static_cast<int>(x0); bx < x1 && bx < big.Width; ++bx) {
                                const double w = (std::min<double>(bx + 1, x1) - std::max<double>(bx, x0)) *
                                                 (std::min<double>(by + 1, y1) - std::max<double>(by, y0));
                                sum += w * big.At(bx, by, c);
                                area += w;
                            }
                        const double d = std::abs(sum / area - small.At(x, y, c));
                        total += d;
                        worst = std::max(worst, d);
                        ++count;
                    }
            const double mean = total / count;
            if (art.Slot) {
                EXPECT_LT(mean, 3.0);
            } else {
                EXPECT_LT(mean, 0.8);
                EXPECT_LT(worst, 3.0);
            }
        }
    }
}

// The fraction of horizontally neighbouring pixels whose green differs.
double Changes(const TPicture &p) {
    int changes = 0;
    for (int y = 0; y < p.Height; ++y)
        for (int x = 1; x < p.Width; ++x)
            changes += p.At(x, y, 1) != p.At(x - 1, y, 1);
    return changes / (p.Height * (p.Width - 1.0));
}

// Drawn a part at a time onto a device context, in any order and in parts that need not meet the rows
// it draws together, the window's background is the same picture, and nothing lands beyond its edges.
TEST(ArtworkTest, DrawnAPartAtATimeTheBackgroundHasTheSamePixels) {
    for (int dpi : {120, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        TWindowBackground background(dpi);
        const TPicture whole = Drawn(kArtwork[0], dpi);
        ASSERT_EQ(background.Width(), whole.Width);
        ASSERT_EQ(background.Height(), whole.Height);
        // A canvas larger than the picture, all one colour the clouds never have.
        const int width = whole.Width + 7, height = whole.Height + 5;
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void *bits = nullptr;
        HBITMAP canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(canvas, nullptr);
        std::fill_n(static_cast<DWORD *>(bits), static_cast<std::size_t>(width) * height, 0xff00ffu);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, canvas);
        const int xs[] = {0, 1, 97, whole.Width / 2 + 3, width}, ys[] = {0, 31, 33, 100, height};
        for (int j = 3; j >= 0; --j) // bottom up, right to left
            for (int i = 3; i >= 0; --i)
                background.Draw(dc, RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]});
        SelectObject(dc, old);
        DeleteDC(dc);
        const TPicture drawn = Read(canvas);
        DeleteObject(canvas);
        int differing = 0, outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) {
                    if (x < whole.Width && y < whole.Height)
                        differing += drawn.At(x, y, c) != whole.At(x, y, c);
                    else
                        outside += drawn.At(x, y, c) != (c == 1 ? 0 : 255);
                }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outside, 0);
    }
}

// Half a level of dither at every scale: without it the clouds, slower the larger the scale, would show
// bands of one colour and neighbouring pixels would mostly be alike (a fifth of them differ at 144 DPI,
// a tenth at 288 DPI); with it about a third differ, with a dither of a whole level over half.
TEST(ArtworkTest, TheBackgroundsAreDitheredAtEveryScale) {
    for (const TArtwork &art : kArtwork) {
        if (art.Slot)
            continue;
        for (int dpi : {96, 144, 192, 288}) {
            SCOPED_TRACE(std::string(art.Name) + " at " + std::to_string(dpi));
            const double changes = Changes(Drawn(art, dpi));
            EXPECT_GT(changes, 0.28);
            EXPECT_LT(changes, 0.5);
        }
    }
}

} // namespace
