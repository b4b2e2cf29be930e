#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/Material.h"
#include "platform/RenderVertex.h"
#include "platform/TextureSurface.h"

namespace kinemor {

// What a device demands of texture sizes and which texture pixel formats it offers, in the
// order it offers them (the first fitting one is taken).
struct DeviceCapabilities {
    // A hardware device keeps textures where the renderer manages them.
    bool hardware = false;
    bool powerOfTwoTextures = false;
    bool squareTextures = false;
    std::vector<TextureFormat> textureFormats;
};

// The rendering device as the model sees it: the operations that skinning, texture loading and
// the scene call. The view owns the real device (OpenGL) and hands it in; tests use a recording
// double. A device draws lit, textured triangle lists; every call is made between the view's
// begin and end of a frame except texture creation, which may happen at any time.
class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    // Lighting material for the following draws.
    virtual void setMaterial(const Material& material) = 0;
    // Texture of stage 0 for the following draws; null draws untextured. The surface must come
    // from this device.
    virtual void setTexture(TextureSurface* texture) = 0;
    // Draws an indexed triangle list: every face names three entries of `vertices`. Positions
    // and normals are already in scene space.
    virtual void drawIndexedTriangles(std::span<const RenderVertex> vertices,
                                      std::span<const Face> faces) = 0;

    // Size demands and pixel formats of textures; none when the device cannot describe itself.
    virtual std::optional<DeviceCapabilities> capabilities() const = 0;
    // Decodes a picture file; none when it is missing or cannot be decoded.
    virtual std::optional<Bitmap> loadBitmap(const std::filesystem::path& path) = 0;
    // Creates an empty texture surface; null when the device refuses.
    virtual std::unique_ptr<TextureSurface> createTextureSurface(
        const TextureSurfaceDescription& description) = 0;

    // True when the device lost its display (another program took it, the mode changed); the
    // surfaces must then be restored before the next frame.
    virtual bool isLost() const = 0;
    // Restores every surface of the device; false when the display is still unavailable.
    virtual bool restoreSurfaces() = 0;
};

}  // namespace kinemor
