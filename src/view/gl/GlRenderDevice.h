#pragma once

#include <QOpenGLFunctions_3_3_Core>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Message.h"
#include "platform/RenderDevice.h"

class QOpenGLContext;

namespace kinemor::gl {

// What textures and backdrops of a device share with it: the way to make its context current and
// whether the device still exists. A surface released after its device only forgets its name.
struct GlLink {
    std::function<void()> makeCurrent;
    QOpenGLFunctions_3_3_Core* functions = nullptr;
    bool alive = true;
};

// The rendering device on OpenGL 3.3 core. It lights per vertex in world space with an ambient
// colour and three directional lights as the model expects, modulates by the texture of stage 0
// with linear filtering, tests depth from 0 at the near plane to 1 at the far one and culls
// nothing. Texts are painted with QPainter after the 3D pass and before the target can be read
// back (colour with blue in the lowest byte).
//
// It renders into a framebuffer object of its own, which the hosting window shows by blitting
// framebuffer(), or, once drawIntoWindow() was called, straight into the window's back buffer:
// under a software rasteriser the blit is a full-window drawing pass that costs about as much as
// a third of the frame. Then every frame is also kept as a list of its draws (each mesh's data
// stays in a buffer of its own), so that the last frame can be drawn again: into the window for
// an expose (repaintWindow) and into the framebuffer object for a read-back (readPixels). A
// read-back never reads the window: the rasteriser draws some pixels of a window one step of
// 255 apart from the same pixels of a framebuffer object, and captures and read-backs stay the
// pictures the framebuffer object gives.
//
// Every call needs the device's context current; texture copies and releases, which may come at
// any time, make it current themselves.
class GlRenderDevice final : public RenderDevice, private QOpenGLFunctions_3_3_Core {
  public:
    // presented is called after each present (the widget then repaints).
    GlRenderDevice(QOpenGLContext* context, std::function<void()> makeCurrent,
                   std::function<void()> presented);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    // Compiles the shaders and makes a render target of width x height device pixels (at least
    // 32 x 32). The message names what failed.
    Message initialise(int width, int height);
    // A new size for the render target; the device's objects stay.
    void resize(int width, int height);
    unsigned framebuffer() const { return framebuffer_; }
    bool hasFrame() const { return presentedOnce_; }
    // Copies the last presented frame to the framebuffer `target` of width x height.
    void blitTo(unsigned target, int width, int height);
    // Frames go into `windowFramebuffer` (the window's default framebuffer, of the render
    // target's size, with a depth buffer) from now on; the window swaps after each present.
    void drawIntoWindow(unsigned windowFramebuffer);
    // Frames go into the device's framebuffer object again (the window is too small to hold the
    // render target).
    void drawIntoOwnTarget();
    bool drawsIntoWindow() const { return intoWindow_; }
    // Draws the last presented frame again into the window (an expose without a new frame).
    void repaintWindow();

    // --- RenderDevice ---------------------------------------------------------------------
    void setMaterial(const Material& material) override { material_ = material; }
    void setTexture(TextureSurface* texture) override;
    void drawIndexedTriangles(std::span<const RenderVertex> vertices,
                              std::span<const Face> faces) override;
    std::optional<DeviceCapabilities> capabilities() const override;
    std::optional<Bitmap> loadBitmap(const std::filesystem::path& path) override;
    std::unique_ptr<TextureSurface> createTextureSurface(
        const TextureSurfaceDescription& description) override;
    bool isLost() const override;
    bool restoreSurfaces() override { return !isLost(); }
    DisplayState displayState() const override;
    RenderTargetDescription renderTarget() const override { return {width_, height_, 32}; }
    void clear(std::uint32_t colour) override;
    bool beginScene() override;
    void endScene() override {}
    PresentResult present() override;
    void setProjection(const Matrix4x4& projection) override { projection_ = projection; }
    void setView(const Matrix4x4& view) override { view_ = view; }
    void setDefaultStates() override;
    void setAmbient(std::uint32_t argb) override { ambient_ = argb; }
    void setLight(int index, const DirectionalLight& light) override;
    DirectionalLight light(int index) const override;
    void enableLight(int index, bool on) override;
    bool lightEnabled(int index) const override;
    std::unique_ptr<BackdropSurface> loadBackdrop(const std::filesystem::path& path) override;
    void drawBackdrop(BackdropSurface& backdrop) override;
    void drawText(int x, int y, std::string_view text, std::uint32_t rgb) override;
    ReadResult readPixels(TargetPixels& into) override;

  private:
    // One draw of the frame, with everything it needs to be drawn again.
    struct RecordedDraw {
        enum class Kind { Clear, Mesh, Quad } kind = Kind::Clear;
        // Clear: the colour. Mesh: the index count; its data is in meshSlots_[slot].
        std::uint32_t colour = 0;
        std::size_t slot = 0;
        int indexCount = 0;
        Matrix4x4 projection;
        Matrix4x4 view;
        Material material;
        unsigned texture = 0;
        std::uint32_t ambient = 0;
        std::array<DirectionalLight, 3> lights{};
        std::array<bool, 3> lightsOn{};
        // Quad: a picture over a pixel rectangle.
        float x = 0, y = 0, w = 0, h = 0;
        bool blend = false;
    };
    // Vertex and index buffers one mesh draw of a frame keeps until the next frame.
    struct MeshSlot {
        unsigned array = 0;
        unsigned vertices = 0;
        unsigned indices = 0;
    };
    struct QueuedText {
        int x;
        int y;
        std::string text;
        std::uint32_t rgb;
    };
    bool makeTarget(int width, int height);
    void releaseTarget();
    void bindTarget();
    // Draws a texture over the pixel rectangle (x, y, w, h) of the target, top row of the texture
    // at the top; blend for texts.
    void drawQuad(unsigned texture, float x, float y, float w, float h, bool blend);
    // drawQuad, kept in the frame's draws.
    void recordQuad(unsigned texture, float x, float y, float w, float h, bool blend);
    void paintTexts();
    void clearTarget(std::uint32_t colour);
    void drawMesh(const RecordedDraw& draw);
    MeshSlot& meshSlot(std::size_t index);
    unsigned textTexture(std::size_t index);
    // Draws the recorded frame into `target`.
    void replay(unsigned target);
    void releaseRecording();

    QOpenGLContext* context_;
    std::shared_ptr<GlLink> link_;
    std::function<void()> presented_;
    bool rgb565_ = false;
    int maxTextureSize_ = 2048;

    int width_ = 0;
    int height_ = 0;
    unsigned framebuffer_ = 0;
    unsigned colourTexture_ = 0;
    unsigned depthBuffer_ = 0;
    unsigned litProgram_ = 0;
    unsigned quadProgram_ = 0;
    unsigned quadArray_ = 0;
    unsigned quadBuffer_ = 0;
    std::vector<unsigned> textTextures_;
    bool presentedOnce_ = false;

    // Drawing straight into the window, and the last frame's draws.
    bool intoWindow_ = false;
    unsigned windowFramebuffer_ = 0;
    unsigned drawTarget_ = 0;
    std::vector<RecordedDraw> recorded_;
    std::vector<MeshSlot> meshSlots_;
    std::size_t meshesInFrame_ = 0;
    std::size_t textsInFrame_ = 0;

    Matrix4x4 projection_;
    Matrix4x4 view_;
    Material material_;
    unsigned texture_ = 0;
    std::uint32_t ambient_ = 0;
    std::array<DirectionalLight, 3> lights_{};
    std::array<bool, 3> lightsOn_{};
    std::vector<QueuedText> texts_;
};

}  // namespace kinemor::gl
