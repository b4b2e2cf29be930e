#pragma once

// A rendering device that draws nothing and records every call, with surfaces that can be told
// to be lost. Pictures are "decoded" from a table of bitmaps set up by the test.

#include <array>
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

class RecordingBackdrop final : public BackdropSurface {
  public:
    RecordingBackdrop(std::string path, int width, int height)
        : path(std::move(path)), width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool isLost() const override { return lost; }
    bool restore() override {
        lost = false;
        return true;
    }

    std::string path;
    bool lost = false;

  private:
    int width_;
    int height_;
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
    DisplayState displayState() const override { return display; }

    RenderTargetDescription renderTarget() const override { return target; }
    void clear(std::uint32_t colour) override;
    bool beginScene() override;
    void endScene() override;
    PresentResult present() override;
    void setProjection(const Matrix4x4& m) override;
    void setView(const Matrix4x4& m) override;
    void setDefaultStates() override;
    void setAmbient(std::uint32_t argb) override;
    void setLight(int index, const DirectionalLight& light) override;
    DirectionalLight light(int index) const override;
    void enableLight(int index, bool on) override;
    bool lightEnabled(int index) const override;
    std::unique_ptr<BackdropSurface> loadBackdrop(const std::filesystem::path& path) override;
    void drawBackdrop(BackdropSurface& backdrop) override;
    void drawText(int x, int y, std::string_view text, std::uint32_t rgb) override;
    ReadResult readPixels(TargetPixels& into) override;

    std::vector<const Call*> draws() const;
    // Frame operations in call order, one short line each ("clear 00ff00ff", "begin", "text 10
    // 240 00000000 Loading Please wait", "present", ...); draws are in `calls`.
    std::vector<std::string> frameLog;
    // Lines of frameLog that start with prefix.
    std::vector<std::string> logged(std::string_view prefix) const;

    std::vector<Call> calls;
    std::optional<DeviceCapabilities> caps = DeviceCapabilities{};
    std::map<std::string, Bitmap> bitmaps;  // by path text
    std::vector<TextureSurfaceDescription> createdSurfaces;
    bool refuseSurfaces = false;
    bool lost = false;
    int restoreCount = 0;

    DisplayState display = DisplayState::Ready;
    RenderTargetDescription target{640, 480, 32};
    bool refuseBegin = false;
    PresentResult presentResult = PresentResult::Presented;
    Matrix4x4 projection;
    Matrix4x4 view;
    int defaultStatesSet = 0;
    std::uint32_t ambient = 0;
    std::array<DirectionalLight, 3> lights{};
    std::array<bool, 3> lightsOn{};
    // Pictures loadBackdrop accepts, by path text: width and height.
    std::map<std::string, std::pair<int, int>> backdropPictures;
    // What readPixels gives: the pixels, and how many reads answer "lost" or fail first.
    TargetPixels pixels;
    int lostReads = 0;
    bool failReads = false;
    int reads = 0;
};

}  // namespace kinemor::test
