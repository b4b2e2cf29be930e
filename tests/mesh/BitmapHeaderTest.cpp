/*
 * Builds small bitmap files in memory, spoils header fields and checks which pictures the probe
 * accepts. The builder lays out a complete picture, and the case table overwrites fields in copies
 * of it, so a spoiled picture differs from a good one in only a field or two. The last test writes
 * such bytes to disk and probes them by path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/BitmapHeader.h"
#include "support/ScratchFolder.h"

namespace kinemor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low bytes of v, lowest first, as bitmap headers store numbers. The vector must
// already reach at + size, since it is not grown here.
void put(Bytes& b, std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bitmap with a 40-byte info header and every row it claims (rows padded to 4 bytes).
Bytes bitmap(int width, int height, int bits = 24) {
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const std::size_t row = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    // 54 is the 14-byte file header plus the info header. New elements are zero, so the
    // compression field at offset 30 says uncompressed unless a case changes it.
    Bytes b(54 + row * rows);
    b[0] = 'B';
    b[1] = 'M';
    put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    put(b, 10, 54, 4);
    put(b, 14, 40, 4);
    put(b, 18, static_cast<std::uint32_t>(width), 4);
    put(b, 22, static_cast<std::uint32_t>(height), 4);
    put(b, 26, 1, 2);
    put(b, 28, static_cast<std::uint32_t>(bits), 2);
    return b;
}

TEST(BitmapHeader, AcceptsUsualPicturesAndRefusesDamagedOrHugeOnes) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
    };
    // Takes the picture by value, so calls can be nested to change two fields of one copy.
    auto with = [](Bytes b, std::size_t at, std::uint32_t v, int size) {
        put(b, at, v, size);
        return b;
    };
    Bytes truncated = bitmap(64, 64);
    truncated.resize(truncated.size() - 1);
    Bytes core(26 + 4 * 2 * 3);  // the oldest header: 12 bytes, 16-bit sizes
    core[0] = 'B';
    core[1] = 'M';
    put(core, 10, 26, 4);
    put(core, 14, 12, 4);
    put(core, 18, 4, 2);
    put(core, 20, 2, 2);
    put(core, 22, 1, 2);
    put(core, 24, 24, 2);
    // A pixel offset of 0xFFFFFFF0 plus 24 bytes of rows would wrap to 8 in 32 bits and look in
    // range. A width of 0xFFFFFFFF is -1 when signed; only a height may be negative.
    const std::vector<Case> cases = {
        {"24-bit", bitmap(3, 2), true},
        {"32-bit top-down", bitmap(5, -4, 32), true},
        {"8-bit", bitmap(7, 7, 8), true},
        {"oldest header", core, true},
        {"not a bitmap", Bytes{'h', 'e', 'l', 'l', 'o'}, false},
        {"empty", Bytes{}, false},
        {"wrong mark", with(bitmap(3, 2), 0, 'X', 1), false},
        {"truncated rows", truncated, false},
        {"100,000 x 100,000", with(with(bitmap(1, 1), 18, 100000, 4), 22, 100000, 4), false},
        {"too many pixels", with(with(bitmap(1, 1), 18, 16000, 4), 22, 16000, 4), false},
        {"zero width", with(bitmap(3, 2), 18, 0, 4), false},
        {"negative width", with(bitmap(3, 2), 18, 0xFFFFFFFFu, 4), false},
        {"two planes", with(bitmap(3, 2), 26, 2, 2), false},
        {"odd depth", with(bitmap(3, 2), 28, 7, 2), false},
        {"unknown info header", with(bitmap(3, 2), 14, 41, 4), false},
        {"pixels before the headers", with(bitmap(3, 2), 10, 20, 4), false},
        {"pixels past the end", with(bitmap(3, 2), 10, 0xFFFFFFF0u, 4), false},
        {"unknown compression", with(bitmap(3, 2), 30, 9, 4), false},
    };
    for (const Case& c : cases) {
        const auto header = probeBitmapHeader(c.bytes, c.bytes.size());
        EXPECT_EQ(header.has_value(), c.accepted) << c.what;
    }
    // Index 1 must stay the 5 by -4 picture, whose height comes back without its sign.
    const auto topDown = probeBitmapHeader(cases[1].bytes, cases[1].bytes.size());
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->width, 5);
    EXPECT_EQ(topDown->height, 4);
    EXPECT_EQ(topDown->bitsPerPixel, 32);
}

TEST(BitmapHeader, FilesAreProbedFromTheirFirstBytesAndSize) {
    testing::ScratchFolder folder("bitmap");
    const Bytes good = bitmap(16, 8);
    Bytes cut = good;
    // The full file has 54 + 48 * 8 = 438 bytes. Sixty keep the whole header, so only the file
    // size gives the cut away.
    cut.resize(60);
    folder.write("good.bmp", std::string(good.begin(), good.end()));
    folder.write("cut.bmp", std::string(cut.begin(), cut.end()));
    std::filesystem::create_directory(folder / "folder.bmp");
    EXPECT_TRUE(probeBitmapFile(folder / "good.bmp"));
    EXPECT_FALSE(probeBitmapFile(folder / "cut.bmp"));
    EXPECT_FALSE(probeBitmapFile(folder / "folder.bmp"));
    EXPECT_FALSE(probeBitmapFile(folder / "missing.bmp"));
}

}  // namespace
}  // namespace kinemor
