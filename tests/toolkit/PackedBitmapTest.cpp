// The programs' packed bitmaps: each one that a resource script names unpacks to exactly the pixels of
// the bitmap file it was packed from, and damaged data gives no bitmap rather than a crash.
#include "Graphics.h"

#include <gtest/gtest.h>

#include <zlib.h>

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
    EXPECT_EQ(count, 34); // the backgrounds, the memory slot, thirty keys and Setup's emblem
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnpackBitmap(c.data.data(), c.data.size()), nullptr);
    }
    EXPECT_EQ(UnpackBitmap(nullptr, 100), nullptr);
}

} // namespace
