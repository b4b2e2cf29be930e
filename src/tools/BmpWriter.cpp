/*
 * Paints simple shapes into an in-memory picture and turns it into the bytes of a 24-bit or
 * palette-based 8-bit Windows bitmap. Both encoders put the headers first and then the rows from
 * the bottom up, so they share the little-endian writers and the row padding. Encoding does no
 * file access; writeBinaryFile stores any byte vector separately.
 */
#include "tools/BmpWriter.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/SafeFile.h"

namespace kinemor {

namespace {

// Low byte first, as the bitmap format requires: 0x1234 becomes 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

// File header and 40-byte info header.
void putHeaders(std::vector<std::uint8_t>& out, const Image& image, int bits, int paletteSize,
                std::uint32_t rowBytes) {
    // Pixel data starts after the 14-byte file header, the 40-byte info header and four bytes per
    // palette colour: 54 without a palette, 62 with two colours.
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(paletteSize);
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(image.height);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(image.width));
    // A positive height declares bottom-up rows, which is why the encoders count y down.
    put32(out, static_cast<std::uint32_t>(image.height));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, 0);  // no compression
    put32(out, imageBytes);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, static_cast<std::uint32_t>(paletteSize));
    put32(out, 0);
}

// Adding 3 and clearing the two low bits rounds up to a multiple of four: 5 pixels of 3 bytes give
// 15, then 18, then 16. A row of 12 bytes stays 12.
std::uint32_t paddedRow(int width, int bytesPerPixel) {
    return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bytesPerPixel) + 3u) &
           ~3u;
}

}  // namespace

void Image::set(int x, int y, std::uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height)
        pixels[std::size_t(y) * width + x] = colour;
}

// x1 and y1 are exclusive, so equal or reversed corners paint nothing.
void Image::fillRect(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            set(x, y, colour);
    }
}

void Image::fillEllipse(float cx, float cy, float rx, float ry, std::uint32_t colour) {
    if (rx <= 0.0f || ry <= 0.0f)
        return;
    // Floor and ceil give a box that covers the whole ellipse; the test inside decides pixel by
    // pixel.
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    const int x0 = static_cast<int>(std::floor(cx - rx));
    const int x1 = static_cast<int>(std::ceil(cx + rx));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The half moves the test to the pixel centre, and dividing by the radii reduces it to
            // a unit circle.
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f)
                set(((x % width) + width) % width, y, colour);
        }
    }
}

std::vector<std::uint8_t> bmp24Bytes(const Image& image) {
    const std::uint32_t rowBytes = paddedRow(image.width, 3);
    std::vector<std::uint8_t> out;
    out.reserve(54 + rowBytes * static_cast<std::uint32_t>(image.height));
    putHeaders(out, image, 24, 0, rowBytes);
    for (int y = image.height - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t c = image.at(x, y);
            out.push_back(static_cast<std::uint8_t>(c));        // blue
            out.push_back(static_cast<std::uint8_t>(c >> 8));   // green
            out.push_back(static_cast<std::uint8_t>(c >> 16));  // red
            written += 3;
        }
        for (; written < rowBytes; ++written)
            out.push_back(0);
    }
    return out;
}

std::vector<std::uint8_t> bmp8Bytes(const Image& image) {
    std::map<std::uint32_t, std::uint8_t> indexOf;
    std::vector<std::uint32_t> palette;
    for (const std::uint32_t c : image.pixels) {
        if (indexOf.count(c) != 0)
            continue;
        // Checked before adding, so the 256th colour still fits index 255 and a 257th gives the
        // empty result.
        if (palette.size() == 256)
            return {};
        indexOf.emplace(c, static_cast<std::uint8_t>(palette.size()));
        palette.push_back(c);
    }
    const std::uint32_t rowBytes = paddedRow(image.width, 1);
    std::vector<std::uint8_t> out;
    putHeaders(out, image, 8, static_cast<int>(palette.size()), rowBytes);
    // Palette order must equal the indices handed out above, because the pixels store only the
    // index.
    for (const std::uint32_t c : palette)
        put32(out, c & 0x00FFFFFFu);  // blue, green, red, reserved
    for (int y = image.height - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < image.width; ++x, ++written)
            out.push_back(indexOf.at(image.at(x, y)));
        for (; written < rowBytes; ++written)
            out.push_back(0);
    }
    return out;
}

bool writeBinaryFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    SafeFile file;
    if (!file.open(path, "wb"))
        return false;
    // A short write discards the temporary file, so the target is replaced only through commit.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.file()) != bytes.size()) {
        file.discard();
        return false;
    }
    return file.commit();
}

}  // namespace kinemor
