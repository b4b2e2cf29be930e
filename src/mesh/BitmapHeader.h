#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace kinemor {

// What a bitmap file's headers say about its picture, read before anything is decoded.
struct BitmapHeader {
    int width = 0;
    // Rows in the picture; a top-down file stores a negative height, given here as positive.
    int height = 0;
    int bitsPerPixel = 0;
};

// Pictures larger than this are refused before decoding: a header alone must not be able to make
// the program allocate gigabytes. The limits hold every texture of the game and a photograph of
// about 32 million pixels.
constexpr int kMaxBitmapSide = 16384;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{32} * 1024 * 1024;

// Checks the headers at the start of a file of fileSize bytes: the "BM" mark, a known info
// header, one plane, a usual pixel depth, a size within the limits above, and (for uncompressed
// pictures) that the file holds every row it claims. None when any of these fails; head may be
// shorter than the headers, which then fails too.
std::optional<BitmapHeader> probeBitmapHeader(std::span<const std::uint8_t> head,
                                              std::uint64_t fileSize);

// probeBitmapHeader on the first bytes of a plain file; none when it cannot be read.
std::optional<BitmapHeader> probeBitmapFile(const std::filesystem::path& path);

}  // namespace kinemor
