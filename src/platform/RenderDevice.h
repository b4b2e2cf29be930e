#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/Matrix4x4.h"
#include "core/Vector3.h"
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

// Size and pixel depth of the picture a device renders into.
struct RenderTargetDescription {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;

    friend bool operator==(const RenderTargetDescription&,
                           const RenderTargetDescription&) = default;
};

// A directional light. The direction is a world direction the light travels along (a light
// shining straight down has (0, -1, 0)); colours are 0..1 per channel.
struct DirectionalLight {
    Vector3 direction{0.0f, -1.0f, 0.0f};
    ColourValue diffuse{1.0f, 1.0f, 1.0f, 0.0f};
    ColourValue specular{1.0f, 1.0f, 1.0f, 0.0f};
    ColourValue ambient{0.0f, 0.0f, 0.0f, 0.0f};

    friend bool operator==(const DirectionalLight&, const DirectionalLight&) = default;
};

// Whether the device can draw the next frame.
enum class DisplayState {
    Ready,
    // Another program holds the display for itself: skip this frame.
    Taken,
    // The display mode changed under a windowed device: recreate the device.
    ModeChanged,
    // Any other refusal (for example the graphics context is gone): skip this frame.
    Unavailable,
};

enum class PresentResult {
    Presented,
    // Surfaces lost their memory; restore them, the frame still counts.
    SurfacesLost,
    Failed,
};

// A picture of the picture's own size, kept apart from textures: no power-of-two or square
// rule applies. The device stretches it over the whole render target.
class BackdropSurface {
  public:
    virtual ~BackdropSurface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool isLost() const = 0;
    virtual bool restore() = 0;
};

// The render target's pixels as read back after a present. Rows are `pitch` bytes apart, top row
// first; pixels hold bitsPerPixel / 8 bytes in the target's own layout.
struct TargetPixels {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int pitch = 0;
    std::vector<std::uint8_t> bytes;
};

enum class ReadResult { Read, SurfacesLost, Failed };

// The rendering device as the model sees it: the operations that skinning, texture loading, the
// scene and the scene view call. The view owns the real device (OpenGL) and hands it to the
// scene; tests use a recording double.
//
// A frame runs: displayState, clear, setView (and lights when they changed), the backdrop,
// beginScene, the draws, endScene, the texts, present, then readPixels for a capture. Matrices are
// row-major for row vectors (p' = p · M); depth runs 0 at the near plane to 1 at the far one.
// Texture and backdrop creation and release may happen outside a frame.
class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    // --- drawing ------------------------------------------------------------------------
    // Lighting material for the following draws.
    virtual void setMaterial(const Material& material) = 0;
    // Texture of stage 0 for the following draws; null draws untextured. The surface must come
    // from this device.
    virtual void setTexture(TextureSurface* texture) = 0;
    // Draws an indexed triangle list: every face names three entries of `vertices`. Positions
    // arrive skinned and placed in the scene; normals skinned but not placed (lighting is
    // computed as for the unturned figure).
    virtual void drawIndexedTriangles(std::span<const RenderVertex> vertices,
                                      std::span<const Face> faces) = 0;

    // --- textures -----------------------------------------------------------------------
    // Size demands and pixel formats of textures; none when the device cannot describe itself.
    virtual std::optional<DeviceCapabilities> capabilities() const = 0;
    // Decodes a picture file; none when it is missing, is not a picture, is damaged or claims a
    // size the device will not allocate.
    virtual std::optional<Bitmap> loadBitmap(const std::filesystem::path& path) = 0;
    // Creates an empty texture surface; null when the device refuses.
    virtual std::unique_ptr<TextureSurface> createTextureSurface(
        const TextureSurfaceDescription& description) = 0;

    // --- loss ---------------------------------------------------------------------------
    // True when the device lost its display (another program took it, the mode changed); the
    // surfaces must then be restored before the next frame.
    virtual bool isLost() const = 0;
    // Restores every surface of the device; false when the display is still unavailable.
    virtual bool restoreSurfaces() = 0;
    virtual DisplayState displayState() const = 0;

    // --- frame --------------------------------------------------------------------------
    virtual RenderTargetDescription renderTarget() const = 0;
    // Clears the render target to colour 0x00RRGGBB and the depth to 1.
    virtual void clear(std::uint32_t colour) = 0;
    // False when the device cannot draw now; then no endScene follows.
    virtual bool beginScene() = 0;
    virtual void endScene() = 0;
    // Shows the finished frame.
    virtual PresentResult present() = 0;

    // --- transforms and render states ----------------------------------------------------
    virtual void setProjection(const Matrix4x4& projection) = 0;
    virtual void setView(const Matrix4x4& view) = 0;
    // Puts lighting, dithering, z test and linear magnification on, specular highlights off, as
    // every new device needs before its first frame.
    virtual void setDefaultStates() = 0;
    // Ambient light as 0xAARRGGBB.
    virtual void setAmbient(std::uint32_t argb) = 0;
    // Lights 0, 1 and 2. An index outside them is ignored and reads back as the default light.
    virtual void setLight(int index, const DirectionalLight& light) = 0;
    virtual DirectionalLight light(int index) const = 0;
    virtual void enableLight(int index, bool on) = 0;
    virtual bool lightEnabled(int index) const = 0;

    // --- backdrop -----------------------------------------------------------------------
    // The picture at its own size; null when the file is not a readable picture or too large.
    virtual std::unique_ptr<BackdropSurface> loadBackdrop(const std::filesystem::path& path) = 0;
    // Stretches the backdrop over the whole render target (no depth written).
    virtual void drawBackdrop(BackdropSurface& backdrop) = 0;

    // --- texts and read-back --------------------------------------------------------------
    // Draws text at pixel (x, y) of the target (the text's top-left corner) in colour 0x00RRGGBB
    // with a transparent background, over the 3D picture; called after endScene.
    virtual void drawText(int x, int y, std::string_view text, std::uint32_t rgb) = 0;
    // The render target as last presented, texts included.
    virtual ReadResult readPixels(TargetPixels& into) = 0;
};

}  // namespace kinemor
