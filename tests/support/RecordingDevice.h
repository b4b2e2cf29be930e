#pragma once

// A rendering device that draws nothing and records every call, with surfaces that can be told
// to be lost. Pictures are "decoded" from a table of bitmaps set up by the test.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/RenderDevice.h"

namespace kinemor::test {

class RecordingSurface final : public TextureSurface {
  public:
    explicit RecordingSurface(const TextureSurfaceDescription& description);

    int width() const override { return description.width; }
    int height() const override { return description.height; }
    bool isLost() const override { return lost; }
    bool restore() override;
    bool copyBitmap(const Bitmap& bitmap) override;

    TextureSurfaceDescription description;
    // RGB pixels, rows top first; what copyBitmap put there, 0 elsewhere.
    std::vector<std::uint8_t> rgb;
    bool lost = false;
    bool refuseCopy = false;
    int restoreCount = 0;
};

class RecordingDevice final : public RenderDevice {
  public:
    struct Call {
        enum Kind { kSetMaterial, kSetTexture, kDraw } kind;
        Material material;
        TextureSurface* texture = nullptr;
        std::vector<RenderVertex> vertices;
        std::vector<Face> faces;
    };

    void setMaterial(const Material& material) override;
    void setTexture(TextureSurface* texture) override;
    void drawIndexedTriangles(std::span<const RenderVertex> vertices,
                              std::span<const Face> faces) override;
    std::optional<DeviceCapabilities> capabilities() const override { return caps; }
    std::optional<Bitmap> loadBitmap(const std::filesystem::path& path) override;
    std::unique_ptr<TextureSurface> createTextureSurface(
        const TextureSurfaceDescription& description) override;
    bool isLost() const override { return lost; }
    bool restoreSurfaces() override;

    std::vector<const Call*> draws() const;

    std::vector<Call> calls;
    std::optional<DeviceCapabilities> caps = DeviceCapabilities{};
    std::map<std::string, Bitmap> bitmaps;  // by path text
    std::vector<TextureSurfaceDescription> createdSurfaces;
    bool refuseSurfaces = false;
    bool lost = false;
    int restoreCount = 0;
};

}  // namespace kinemor::test
