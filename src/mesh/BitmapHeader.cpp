/*
 * Decides from the first bytes of a bitmap and its file size whether the picture is plausible
 * enough to decode. The file variant reads a short head and hands it to the header check, which
 * picks field offsets by info header size, then tests dimensions, pixel offset and, where it can
 * be computed, the pixel data size. A failed test ends the probe with none.
 */
#include "mesh/BitmapHeader.h"

#include <array>
#include <cstdio>
#include <system_error>

#include "core/ByteSource.h"

namespace kinemor {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
// Enough for the longest info header field read here (compression at offset 30).
constexpr std::size_t kHeadBytes = 64;

// The caller must have checked that at + 1 lies inside b; u32 likewise needs at + 3.
std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}

bool knownDepth(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

std::optional<BitmapHeader> probeBitmapHeader(std::span<const std::uint8_t> head,
                                              std::uint64_t fileSize) {
    // 26 bytes cover every field of the 12-byte info header as well as its size field, so the
    // reads up to the next length check stay inside head.
    if (head.size() < kFileHeaderSize + 12 || head.size() > fileSize || head[0] != 'B' ||
        head[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = u32(head, 10);
    const std::uint32_t infoSize = u32(head, 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (infoSize == 12) {
        // The oldest form keeps sizes in 16 bits.
        width = u16(head, 18);
        height = static_cast<std::int16_t>(u16(head, 20));
        planes = u16(head, 22);
        bits = u16(head, 24);
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
               infoSize == 124) {
        // The compression field ends at byte 34, beyond the 26 bytes checked so far.
        if (head.size() < kFileHeaderSize + 20)
            return std::nullopt;
        width = static_cast<std::int32_t>(u32(head, 18));
        height = static_cast<std::int32_t>(u32(head, 22));
        planes = u16(head, 26);
        bits = u16(head, 28);
        compression = u32(head, 30);
    } else {
        return std::nullopt;
    }
    // Negating in 64 bits is defined even for the lowest 32-bit height, which becomes 2147483648
    // and then fails the side limit.
    if (height < 0)
        height = -height;
    // Both limits are needed: 16384 by 16384 passes the side limit but has eight times the allowed
    // pixels, while 8192 by 4096 meets the pixel limit exactly.
    if (planes != 1 || !knownDepth(bits) || width <= 0 || height <= 0 || width > kMaxBitmapSide ||
        height > kMaxBitmapSide || width * height > kMaxBitmapPixels) {
        return std::nullopt;
    }
    // Pixels may not start inside the headers: with a 40-byte info header the lowest accepted
    // offset is 54.
    if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset >= fileSize)
        return std::nullopt;
    // Uncompressed rows are padded to four bytes; a file shorter than its rows is truncated.
    // Bit-field pictures (3) are stored uncompressed too.
    if (compression == 0 || compression == 3) {
        // Rounds the row's bits up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, so (72
        // + 31) / 32 * 4 gives 12 bytes. Two such rows at offset 54 need a file of at least 78
        // bytes.
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        if (pixelOffset + rowBytes * static_cast<std::uint64_t>(height) > fileSize)
            return std::nullopt;
    } else if (compression != 1 && compression != 2) {
        return std::nullopt;
    }
    return BitmapHeader{static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits)};
}

std::optional<BitmapHeader> probeBitmapFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    const FilePtr file = openFile(path, "rb");
    if (!file)
        return std::nullopt;
    std::array<std::uint8_t, kHeadBytes> head{};
    const std::size_t got = std::fread(head.data(), 1, head.size(), file.get());
    // Only the bytes actually read are passed on, so the zero filling after a short file is never
    // taken for header fields.
    return probeBitmapHeader(std::span<const std::uint8_t>(head.data(), got), size);
}

}  // namespace kinemor
