/*
 * Turns the pixels of a render target into a 24-bit BMP file and works out numbered names for such
 * files. writeCapture checks the pixel buffer, writes the header and then converts the picture row
 * by row, sending each pixel through captureChannels, which splits it into three channels and puts
 * them in file order. captureSize must supply the dimensions for both header and rows, because its
 * rounding makes row padding unnecessary. The name functions work on text alone and share one
 * layout: four digits before a four-character ending.
 */
#include "view/CaptureWriter.h"

#include <array>
#include <cstdio>
#include <vector>

#include "core/SafeFile.h"
#include "platform/RenderDevice.h"

namespace kinemor {

namespace {

// The 14-byte file header plus the 40-byte info header; the pixels start right after them.
constexpr std::uint32_t kHeaderSize = 54;

// Low byte first, as BMP requires on any host; bits above the lower 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

// The image size has no row padding, so the width must be a multiple of 4. For 640 x 480 it is
// 921600 bytes and the file size field holds 921654.
std::vector<std::uint8_t> header(int width, int height) {
    const std::uint32_t imageSize =
        3u * static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderSize + imageSize);
    put32(out, 0);
    put32(out, kHeaderSize);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    // A positive height declares the rows bottom-up, which the row loop in writeCapture has to
    // match.
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageSize);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    return out;
}

// The extraction of a 16-bit word; forms without a definition give black.
void split16(std::uint32_t p, int form, std::uint8_t abc[3]) {
    // Fields are taken from the low bits up and scaled by shifting, so full intensity stays below
    // 255: 0xFFFF in form 0 gives 248, 252, 248.
    switch (form) {
        case 0:
            abc[0] = static_cast<std::uint8_t>((p & 0x1Fu) * 8);
            abc[1] = static_cast<std::uint8_t>(((p >> 5) & 0x3Fu) * 4);
            abc[2] = static_cast<std::uint8_t>(((p >> 11) & 0x1Fu) * 8);
            break;
        case 1:
            abc[0] = static_cast<std::uint8_t>((p & 0x1Fu) * 8);
            abc[1] = static_cast<std::uint8_t>(((p >> 5) & 0x1Fu) * 8);
            abc[2] = static_cast<std::uint8_t>(((p >> 10) & 0x1Fu) * 8);
            break;
        case 2:
            abc[0] = static_cast<std::uint8_t>((p & 0x0Fu) * 16);
            abc[1] = static_cast<std::uint8_t>(((p >> 4) & 0x0Fu) * 16);
            abc[2] = static_cast<std::uint8_t>(((p >> 8) & 0x0Fu) * 16);
            break;
        default:
            abc[0] = abc[1] = abc[2] = 0;
            break;
    }
}

// The form selects which three of the four bytes are channels, in ascending order; form 1 skips
// byte 2. An undefined form gives black.
void split32(const std::uint8_t* m, int form, std::uint8_t abc[3]) {
    static constexpr std::array<std::array<int, 3>, 4> kBytes{
        {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}};
    if (form < 0 || form > 3) {
        abc[0] = abc[1] = abc[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i)
        abc[i] = m[kBytes[static_cast<std::size_t>(form)][static_cast<std::size_t>(i)]];
}

void reorder(const std::uint8_t abc[3], int order, std::uint8_t out[3]) {
    // Positions of a, b, c to write first, second and third.
    static constexpr std::array<std::array<int, 3>, 6> kOrders{
        {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}}};
    // Order 0 and values out of range keep a, b, c as they are. Order 1 turns 10, 20, 30 into 20,
    // 30, 10.
    const auto& o = kOrders[order >= 1 && order <= 5 ? static_cast<std::size_t>(order) : 0];
    for (int i = 0; i < 3; ++i)
        out[i] = abc[o[static_cast<std::size_t>(i)]];
}

}  // namespace

// The width is rounded down to a multiple of 4, also after halving, so that three bytes per pixel
// fill whole 4-byte units. A halved 1023 x 769 target gives 508 x 384. Widths too small for one
// such group become 0.
CaptureSize captureSize(int targetWidth, int targetHeight, bool half) {
    if (targetWidth <= 0 || targetHeight <= 0)
        return {};
    if (!half)
        return {targetWidth / 4 * 4, targetHeight};
    return {targetWidth / 8 * 8 / 2, targetHeight / 2 * 2 / 2};
}

void captureChannels(const std::uint8_t* p, int bitsPerPixel, const CaptureFormats& formats,
                     std::uint8_t out[3]) {
    std::uint8_t abc[3] = {0, 0, 0};
    int order = 0;
    if (bitsPerPixel == 16) {
        // The word is stored low byte first: bytes 0x34, 0x12 give 0x1234.
        split16(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8,
                formats.d16Form, abc);
        order = formats.d16Order;
    } else if (bitsPerPixel == 24) {
        // The bytes are taken in reverse, so order 0 writes p[2], p[1], p[0] and order 5 restores
        // the memory order.
        abc[0] = p[2];
        abc[1] = p[1];
        abc[2] = p[0];
        order = formats.d24Order;
    } else if (bitsPerPixel == 32) {
        split32(p, formats.d32Form, abc);
        order = formats.d32Order;
    }
    reorder(abc, order, out);
}

Message writeCapture(const std::filesystem::path& path, const TargetPixels& pixels, bool half,
                     const CaptureFormats& formats) {
    // Refused before the file is opened, so nothing is created at the path.
    if (pixels.bitsPerPixel < 16)
        return kCaptureNeedsColour;
    const bool known =
        pixels.bitsPerPixel == 16 || pixels.bitsPerPixel == 24 || pixels.bitsPerPixel == 32;
    const int bytesPerPixel = pixels.bitsPerPixel / 8;
    const CaptureSize size = captureSize(pixels.width, pixels.height, half);
    if (known && size.width > 0) {
        // Rows the target claims must lie inside the bytes it handed over.
        const std::uint64_t rowBytes = static_cast<std::uint64_t>(pixels.width) * bytesPerPixel;
        // The last row needs only its pixels, not a full pitch: 100 x 10 at 32 bits with pitch 512
        // needs 9 * 512 + 400 = 5008 bytes. The positive size checked above guarantees a height of
        // at least 1, so height - 1 cannot wrap.
        if (pixels.pitch < 0 || static_cast<std::uint64_t>(pixels.pitch) < rowBytes ||
            static_cast<std::uint64_t>(pixels.pitch) *
                        static_cast<std::uint64_t>(pixels.height - 1) +
                    rowBytes >
                pixels.bytes.size()) {
            return kFailedToLockSurface;
        }
    }

    SafeFile file;
    if (!file.open(path, "wb"))
        return kFailedToOpenFile;
    const std::vector<std::uint8_t> head = header(size.width, size.height);
    bool written = std::fwrite(head.data(), 1, head.size(), file.file()) == head.size();
    if (known && written) {
        // Halving keeps every second pixel of every second row, without averaging.
        const int step = half ? 2 : 1;
        std::vector<std::uint8_t> row(static_cast<std::size_t>(size.width) * 3);
        // Bottom row first, as the header declares. A short write ends the loop and keeps the file
        // from being committed.
        for (int y = size.height - 1; y >= 0 && written; --y) {
            const std::uint8_t* source =
                pixels.bytes.data() +
                static_cast<std::size_t>(y * step) * static_cast<std::size_t>(pixels.pitch);
            for (int x = 0; x < size.width; ++x) {
                captureChannels(source + static_cast<std::size_t>(x * step * bytesPerPixel),
                                pixels.bitsPerPixel, formats,
                                &row[static_cast<std::size_t>(x) * 3]);
            }
            written = std::fwrite(row.data(), 1, row.size(), file.file()) == row.size();
        }
    }
    // The commit comes only after every write succeeded; its own failure is reported like a failed
    // open.
    if (!written || !file.commit())
        return kFailedToOpenFile;
    return std::nullopt;
}

// Looks at the four characters before the last four, in shot0012.bmp the 0012. The ending itself
// is not checked, and shorter names are rejected before the subtraction could wrap.
bool hasCaptureNumber(std::string_view name) {
    if (name.size() < 8)
        return false;
    for (std::size_t i = name.size() - 8; i < name.size() - 4; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}

bool advanceCaptureNumber(std::string& name, bool& wrapped) {
    wrapped = false;
    if (!hasCaptureNumber(name))
        return false;
    // Carries from the last digit leftwards: 0199 becomes 0200. If all four are 9, the number
    // restarts at 0000 and wrapped is set, still with a true result. A name without a number is
    // left unchanged.
    for (std::size_t i = name.size() - 5;; --i) {
        if (name[i] != '9') {
            ++name[i];
            return true;
        }
        name[i] = '0';
        if (i == name.size() - 8) {
            wrapped = true;
            return true;
        }
    }
}

std::string firstCaptureName(std::string_view path) {
    std::size_t end = path.size();
    // Only a dot among the last four characters starts an extension, so a.jpeg keeps its ending
    // and becomes a.jpeg0000.bmp.
    const std::size_t from = path.size() >= 4 ? path.size() - 4 : 0;
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && dot >= from)
        end = dot;
    std::size_t digits = 0;
    // Drops at most four trailing digits, making room for the new number: shot12.bmp gives
    // shot0000.bmp, while run12345.bmp keeps its 1 and gives run10000.bmp.
    while (digits < 4 && end > 0 && path[end - 1] >= '0' && path[end - 1] <= '9') {
        --end;
        ++digits;
    }
    return std::string(path.substr(0, end)) + "0000.bmp";
}

}  // namespace kinemor
