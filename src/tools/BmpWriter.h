#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kinemor {

// A picture painted in memory: rows from the top, colours 0x00RRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill)
        : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // Pixels outside the picture are ignored, so painters may draw past its edges.
    void set(int x, int y, std::uint32_t colour);
    void fillRect(int x0, int y0, int x1, int y1, std::uint32_t colour);
    // Fills an ellipse centred on (cx, cy) with radii rx, ry; x wraps around the picture width
    // (textures wrapped around a figure meet at their left and right edges).
    void fillEllipse(float cx, float cy, float rx, float ry, std::uint32_t colour);
};

// Uncompressed Windows bitmap files. Rows are stored from the bottom, each padded to four bytes.
std::vector<std::uint8_t> bmp24Bytes(const Image& image);
// An 8-bit file with a palette of the picture's colours in the order they first appear; empty
// when the picture holds more than 256 colours.
std::vector<std::uint8_t> bmp8Bytes(const Image& image);

// Writes bytes through a temporary file; false when any step fails (the old file stays).
bool writeBinaryFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kinemor
