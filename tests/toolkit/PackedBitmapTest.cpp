// The programs' packed bitmaps: each one that a resource script names unpacks to exactly the pixels of
// the bitmap file it was packed from, and damaged data gives no bitmap rather than a crash.
#include "Graphics.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string SourcePath(const std::string &relative) { return "Z:" CORVANE_SOURCE_DIR "/" + relative; }

std::string Contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a bitmap holds: its size, its bits per pixel and its rows.
struct TDib {
    int Width = 0, Height = 0, BitCount = 0;
    std::string Bits;
    bool operator==(const TDib &) const = default;
};
TDib Read(HBITMAP bitmap) {
    TDib dib;
    DIBSECTION section{};
    if (!bitmap || GetObject(bitmap, sizeof section, &section) != sizeof section)
        return dib;
    dib.Width = section.dsBm.bmWidth;
    dib.Height = section.dsBm.bmHeight;
    dib.BitCount = section.dsBm.bmBitsPixel;
    dib.Bits.assign(static_cast<const char *>(section.dsBm.bmBits),
                    static_cast<std::size_t>(section.dsBm.bmWidthBytes) * section.dsBm.bmHeight);
    DeleteObject(bitmap);
    return dib;
}

TEST(PackedBitmapTest, EveryPackedBitmapIsItsBitmapFile) {
    const std::regex line(R"re((\w+)\s+ZBITMAP\s+"packed/([^"]+)\.bmz")re");
    int count = 0;
    for (const char *script : {"resources/Corvane.rc", "resources/Setup.rc"}) {
        const std::string text = Contents(SourcePath(script));
        ASSERT_FALSE(text.empty()) << script;
        for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it, ++count) {
            const std::string name = (*it)[2];
            SCOPED_TRACE(name);
            const std::string packed = Contents(SourcePath("resources/packed/" + name + ".bmz"));
            const TDib want = Read(static_cast<HBITMAP>(LoadImageA(
                nullptr, SourcePath("resources/" + name + ".bmp").c_str(), IMAGE_BITMAP, 0, 0,
                LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
            ASSERT_GT(want.Width, 0);
            EXPECT_TRUE(Read(UnpackBitmap(packed.data(), packed.size())) == want);
        }
    }
    // the backgrounds, the memory slot, thirty keys at 1x, 2x and 3x and Setup's emblem at the three
    EXPECT_EQ(count, 96);
}

std::string Packed(const std::string &file, std::size_t declared) {
    uLongf size = compressBound(static_cast<uLong>(file.size()));
    std::string out(4 + size, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(declared >> (8 * i));
    compress(reinterpret_cast<Bytef *>(&out[4]), &size, reinterpret_cast<const Bytef *>(file.data()),
             static_cast<uLong>(file.size()));
    out.resize(4 + size);
    return out;
}

// A 24-bit bitmap file's pixel rows filtered as the packer filters them: row r by kinds[r % kinds.size()],
// each row after its filter byte (0 none, 1 left, 2 up, 3 average, 4 Paeth).
std::string Filtered(const std::string &file, const std::vector<int> &kinds) {
    BITMAPFILEHEADER header;
    BITMAPINFOHEADER info;
    std::memcpy(&header, file.data(), sizeof header);
    std::memcpy(&info, file.data() + sizeof header, sizeof info);
    const std::size_t stride = (static_cast<std::size_t>(info.biWidth) * 24 + 31) / 32 * 4;
    const std::size_t rows = static_cast<std::size_t>(info.biHeight < 0 ? -info.biHeight : info.biHeight);
    std::string out = file.substr(0, header.bfOffBits);
    const auto *bits = reinterpret_cast<const unsigned char *>(file.data() + header.bfOffBits);
    for (std::size_t r = 0; r < rows; ++r) {
        const int kind = kinds[r % kinds.size()];
        out += static_cast<char>(kind);
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= 3 ? bits[r * stride + i - 3] : 0;
            const int b = r ? bits[(r - 1) * stride + i] : 0;
            const int c = r && i >= 3 ? bits[(r - 1) * stride + i - 3] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predicted[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            out += static_cast<char>(bits[r * stride + i] - predicted[kind]);
        }
    }
    return out + file.substr(header.bfOffBits + stride * rows);
}

constexpr std::size_t kFiltered = 0x80000000u; // the size field's flag: the pixel rows are filtered

TEST(PackedBitmapTest, FilteredRowsUnpackToTheFile) {
    // a key with a legend, shading and a bevel, so that every filter sees changing bytes, and rows padded
    const std::string path = "resources/3x/keys/Log.bmp";
    const std::string file = Contents(SourcePath(path));
    const TDib want = Read(static_cast<HBITMAP>(
        LoadImageA(nullptr, SourcePath(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    ASSERT_GT(want.Width, 0);
    const struct {
        const char *name;
        std::vector<int> kinds;
    } cases[] = {
        {"none", {0}}, {"left", {1}}, {"up", {2}}, {"average", {3}}, {"Paeth", {4}}, {"each in turn", {0, 1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string packed = Packed(Filtered(file, c.kinds), file.size() | kFiltered);
        EXPECT_TRUE(Read(UnpackBitmap(packed.data(), packed.size())) == want);
    }
}

TEST(PackedBitmapTest, DamagedDataGivesNoBitmap) {
    const std::string file = Contents(SourcePath("resources/keys/Decimal.bmp"));
    ASSERT_GT(file.size(), 54u);
    const std::string good = Packed(file, file.size());
    ASSERT_NE(Read(UnpackBitmap(good.data(), good.size())).Width, 0);

    std::string rle = file;
    rle[30] = BI_RLE8;
    std::string tooFewBits = file.substr(0, file.size() - 1);
    std::string offsetBeyond = file;
    offsetBeyond[10] = '\xff';
    offsetBeyond[11] = '\xff';
    const std::string filtered = Filtered(file, {4});
    std::string unknownFilter = filtered;
    unknownFilter[filtered.size() - 1 - 100] = 5; // the last row's filter byte (its 33 pixels take 100 bytes)
    const struct {
        const char *name;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"a size field alone", good.substr(0, 4)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a larger size declared", Packed(file, file.size() + 1)},
        {"a smaller size declared", Packed(file, file.size() - 1)},
        {"not a bitmap", Packed(std::string(100, 'x'), 100)},
        {"compressed pixels", Packed(rle, rle.size())},
        {"fewer bits than the header says", Packed(tooFewBits, tooFewBits.size())},
        {"pixels beyond the file", Packed(offsetBeyond, offsetBeyond.size())},
        {"an absurd size", Packed(file, 0xFFFFFFFF)},
        {"plain rows said to be filtered", Packed(file, file.size() | kFiltered)},
        {"a filter that does not exist", Packed(unknownFilter, file.size() | kFiltered)},
        {"a filtered row short", Packed(filtered.substr(0, filtered.size() - 1), file.size() | kFiltered)},
        {"a filtered row long", Packed(filtered + '\0', file.size() | kFiltered)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnpackBitmap(c.data.data(), c.data.size()), nullptr);
    }
    EXPECT_EQ(UnpackBitmap(nullptr, 100), nullptr);
}

} // namespace
