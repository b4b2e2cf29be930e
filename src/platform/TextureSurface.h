#pragma once

#include <cstdint>
#include <vector>

namespace kinemor {

// A decoded picture: 24-bit colour, three bytes per pixel in the order red, green, blue, rows
// top first without padding (row 0 is texture coordinate v = 0).
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes
};

// Pixel format of a texture surface as the device offers it. Only plain colour formats (no
// luminance, bump-map, compressed or alpha data) are used for mesh textures.
struct TextureFormat {
    int bitsPerPixel = 0;
    bool luminance = false;
    bool bumpMap = false;
    bool fourCC = false;
    bool alpha = false;

    friend bool operator==(const TextureFormat&, const TextureFormat&) = default;
};

// What a texture surface is created as. `managed` asks the device to keep the texture where the
// renderer manages it (hardware devices); otherwise it lives in system memory.
struct TextureSurfaceDescription {
    int width = 0;
    int height = 0;
    TextureFormat format;
    bool managed = false;

    friend bool operator==(const TextureSurfaceDescription&,
                           const TextureSurfaceDescription&) = default;
};

// A texture made by a RenderDevice. Owned by whoever asked for it (a mesh owns its texture);
// it must not outlive the device that made it, so the owner releases it before the device is
// destroyed.
class TextureSurface {
  public:
    virtual ~TextureSurface() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // True when the device lost the surface's memory (display change); restore() before use.
    virtual bool isLost() const = 0;
    // False when the surface could not be brought back.
    virtual bool restore() = 0;
    // Copies the bitmap's pixels (its own width and height) into the top-left corner; any part of
    // a larger surface keeps what it held. False when the surface refuses the copy.
    virtual bool copyBitmap(const Bitmap& bitmap) = 0;
};

}  // namespace kinemor
