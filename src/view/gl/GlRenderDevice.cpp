/*
 * Draws frames of lit meshes, stretched pictures and texts with OpenGL, and loads the pictures and
 * textures they use. initialise must succeed before anything is drawn. clear then starts a frame's
 * recording; meshes and pictures are recorded and drawn at once into the framebuffer drawTarget_
 * names, while texts wait in a queue that present paints last. Lights, matrices, material and
 * texture are only stored when set, and each mesh draw copies them into its record, so a replay
 * does not depend on later changes. Helpers that bind a texture for their own use bind texture_
 * again afterwards.
 */
#include "view/gl/GlRenderDevice.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "mesh/BitmapHeader.h"
#include "view/gl/GlShaders.h"
#include "view/gl/GlSurfaces.h"

namespace kinemor::gl {

namespace {

// initialise returns one of these for the step that failed: context or functions, shader programs,
// then the render target, where kNoBackbuffer stands for a framebuffer name of 0 and kNoZBuffer
// for an incomplete framebuffer.
constexpr Message kNoInterface = "Couldn't get the Direct3D interface";
constexpr Message kNoDevice = "Couldn't create the D3DDevice";
constexpr Message kNoBackbuffer = "Error: Couldn't create the backbuffer";
constexpr Message kNoZBuffer = "Error: Couldn't attach zbuffer to render surface";
// Smallest width and height of the render target. makeTarget and resize must clamp with the same
// value, or resize would rebuild a small target on every call.
constexpr int kMinimumSide = 32;

QString fileName(const std::filesystem::path& path) {
    // Paths are bytes in the system's encoding, not necessarily UTF-8.
    return QFile::decodeName(QByteArray(path.c_str()));
}

// A picture whose header passed the size checks, decoded; null otherwise.
QImage decodeChecked(const std::filesystem::path& path) {
    if (!probeBitmapFile(path))
        return {};
    QImage image;
    if (!image.load(fileName(path), "BMP"))
        return {};
    return image;
}

}  // namespace

// Makes no OpenGL call, so the context need not be current until initialise. The link is held by a
// shared pointer because surfaces may outlive the device.
GlRenderDevice::GlRenderDevice(QOpenGLContext* context, std::function<void()> makeCurrent,
                               std::function<void()> presented)
    : context_(context), link_(std::make_shared<GlLink>()), presented_(std::move(presented)) {
    link_->makeCurrent = std::move(makeCurrent);
    link_->functions = this;
}

GlRenderDevice::~GlRenderDevice() {
    // A nonzero program shows that initialise has resolved the OpenGL functions, without which
    // none of the calls below could be made.
    if (litProgram_ != 0) {
        link_->makeCurrent();
        releaseTarget();
        releaseRecording();
        glDeleteProgram(litProgram_);
        glDeleteProgram(quadProgram_);
        glDeleteVertexArrays(1, &quadArray_);
        glDeleteBuffers(1, &quadBuffer_);
    }
    // Textures still held by meshes only forget their names from now on.
    link_->alive = false;
}

// --- set-up -------------------------------------------------------------------------------

static GLuint compile(QOpenGLFunctions_3_3_Core& f, const char* vertex, const char* fragment) {
    auto stage = [&f](GLenum type, const char* source) -> GLuint {
        const GLuint shader = f.glCreateShader(type);
        f.glShaderSource(shader, 1, &source, nullptr);
        f.glCompileShader(shader);
        GLint ok = 0;
        f.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            f.glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex);
    const GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
    // OpenGL ignores the deletion of name 0, so whichever stage did compile is freed here.
    if (vs == 0 || fs == 0) {
        f.glDeleteShader(vs);
        f.glDeleteShader(fs);
        return 0;
    }
    const GLuint program = f.glCreateProgram();
    f.glAttachShader(program, vs);
    f.glAttachShader(program, fs);
    f.glLinkProgram(program);
    f.glDeleteShader(vs);
    f.glDeleteShader(fs);
    GLint ok = 0;
    f.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        f.glDeleteProgram(program);
        return 0;
    }
    return program;
}

Message GlRenderDevice::initialise(int width, int height) {
    // The order matters: the functions can only be resolved in a valid, current context, and the
    // gl calls that follow go through them.
    if (!context_ || !context_->isValid() || !initializeOpenGLFunctions())
        return kNoInterface;
    // GL_RGB565 is a desktop internal format only with this extension or from OpenGL 4.1 on;
    // createTextureSurface falls back to GL_RGB5 without it.
    rgb565_ = context_->hasExtension("GL_ARB_ES2_compatibility");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

    litProgram_ = compile(*this, kLitVertexShader, kLitFragmentShader);
    quadProgram_ = compile(*this, kQuadVertexShader, kQuadFragmentShader);
    if (litProgram_ == 0 || quadProgram_ == 0)
        return kNoDevice;

    // Each corner is four floats, x and y then the texture coordinates, hence a stride of 16 bytes
    // and an offset of 8 for the second attribute. drawQuad refills this same buffer, so the
    // layout stays valid.
    glGenVertexArrays(1, &quadArray_);
    glGenBuffers(1, &quadBuffer_);
    glBindVertexArray(quadArray_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);

    if (!makeTarget(width, height))
        return framebuffer_ == 0 ? kNoBackbuffer : kNoZBuffer;
    return std::nullopt;
}

// Needs a current context and no live target in the members, whose names it overwrites. Returns
// whether the framebuffer is complete.
bool GlRenderDevice::makeTarget(int width, int height) {
    width_ = std::max(width, kMinimumSide);
    height_ = std::max(height, kMinimumSide);
    glGenTextures(1, &colourTexture_);
    glBindTexture(GL_TEXTURE_2D, colourTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!intoWindow_)
        drawTarget_ = framebuffer_;
    // The new storage holds no defined picture, so hasFrame stays false and repaintWindow idle
    // until the next present.
    presentedOnce_ = false;
    return complete;
}

// The deletions ignore names of 0, so a second call does nothing. The zeros also make beginScene
// and readPixels refuse until a target exists again.
void GlRenderDevice::releaseTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteTextures(1, &colourTexture_);
    framebuffer_ = depthBuffer_ = colourTexture_ = 0;
}

void GlRenderDevice::resize(int width, int height) {
    // Compares the clamped sizes: with a 32 x 32 target, a request for 10 x 20 also comes to 32 x
    // 32 and changes nothing.
    if (std::max(width, kMinimumSide) == width_ && std::max(height, kMinimumSide) == height_)
        return;
    link_->makeCurrent();
    releaseTarget();
    makeTarget(width, height);
}

void GlRenderDevice::blitTo(unsigned target, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
}

// --- device state ---------------------------------------------------------------------------

bool GlRenderDevice::isLost() const {
    return !context_ || !context_->isValid();
}

DisplayState GlRenderDevice::displayState() const {
    return isLost() ? DisplayState::Unavailable : DisplayState::Ready;
}

std::optional<DeviceCapabilities> GlRenderDevice::capabilities() const {
    // OpenGL 3.3 takes textures of any size.
    DeviceCapabilities caps;
    // These depths must match the cases createTextureSurface accepts, as it refuses all others.
    caps.textureFormats = {TextureFormat{16}, TextureFormat{24}, TextureFormat{32}};
    return caps;
}

void GlRenderDevice::setDefaultStates() {
    // Lighting, dithering, z test and linear magnification are how this device always draws;
    // specular highlights it never draws. Only the depth test is a state to switch on here.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DITHER);
}

void GlRenderDevice::setLight(int index, const DirectionalLight& light) {
    // Three matches the light arrays and the uniform arrays drawMesh fills. An index outside 0 to
    // 2 is ignored by the setters, reads as a default light and counts as off.
    if (index >= 0 && index < 3)
        lights_[static_cast<std::size_t>(index)] = light;
}

DirectionalLight GlRenderDevice::light(int index) const {
    return index >= 0 && index < 3 ? lights_[static_cast<std::size_t>(index)] : DirectionalLight{};
}

void GlRenderDevice::enableLight(int index, bool on) {
    if (index >= 0 && index < 3)
        lightsOn_[static_cast<std::size_t>(index)] = on;
}

bool GlRenderDevice::lightEnabled(int index) const {
    return index >= 0 && index < 3 && lightsOn_[static_cast<std::size_t>(index)];
}

// --- frame ----------------------------------------------------------------------------------

void GlRenderDevice::bindTarget() {
    // The viewport is context state, not part of the framebuffer, so it is set again with each
    // bind here; the window too gets the render target's size.
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    glViewport(0, 0, width_, height_);
}

void GlRenderDevice::clear(std::uint32_t colour) {
    // A clear starts the frame that the next present shows.
    recorded_.clear();
    // Starting the counters again reuses the pooled slots and text textures from the first one, so
    // the pools grow only to the needs of the largest frame.
    meshesInFrame_ = 0;
    textsInFrame_ = 0;
    RecordedDraw draw;
    draw.colour = colour;
    recorded_.push_back(draw);
    clearTarget(colour);
}

// Separate from clear so that replay can clear a target without starting a new recording.
void GlRenderDevice::clearTarget(std::uint32_t colour) {
    bindTarget();
    // glClear obeys the depth mask: with writes off, the old depths would stay.
    glDepthMask(GL_TRUE);
    // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7, and the top byte is ignored.
    // 0x00FF8000 gives 1.0, 128 / 255 or about 0.5, and 0.0.
    glClearColor(static_cast<float>((colour >> 16) & 0xFFu) / 255.0f,
                 static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
                 static_cast<float>(colour & 0xFFu) / 255.0f, 1.0f);
    glClearDepth(1.0);
    // The stencil is cleared with the depth though nothing uses it: a depth-only clear of the
    // window's packed depth and stencil is a masked read-modify-write of every pixel under the
    // software rasteriser, a whole clear a plain fill.
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Records nothing: replay sets the same states after its Clear, so a change to them here has to be
// made there too.
bool GlRenderDevice::beginScene() {
    if (isLost() || framebuffer_ == 0)
        return false;
    bindTarget();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    return true;
}

void GlRenderDevice::setTexture(TextureSurface* texture) {
    // A null pointer and a surface of another type both cast to null and give 0, which drawMesh
    // takes as untextured. Nothing is bound until a mesh is drawn.
    const auto* surface = dynamic_cast<GlTextureSurface*>(texture);
    texture_ = surface ? surface->id() : 0;
}

void GlRenderDevice::drawIndexedTriangles(std::span<const RenderVertex> vertices,
                                          std::span<const Face> faces) {
    if (vertices.empty() || faces.empty())
        return;
    RecordedDraw draw;
    draw.kind = RecordedDraw::Kind::Mesh;
    draw.slot = meshesInFrame_++;
    // Three indices per face, so 12 faces give 36. drawMesh reads them as unsigned shorts, so a
    // Face has to be exactly three 16-bit indices.
    draw.indexCount = static_cast<int>(faces.size() * 3);
    draw.projection = projection_;
    draw.view = view_;
    draw.material = material_;
    draw.texture = texture_;
    draw.ambient = ambient_;
    draw.lights = lights_;
    draw.lightsOn = lightsOn_;
    // Makes the slot if this frame has more meshes than any before; drawMesh then indexes
    // meshSlots_ without a check.
    const MeshSlot& slot = meshSlot(draw.slot);
    // The index buffer is reached through the bound vertex array, so the upload to
    // GL_ELEMENT_ARRAY_BUFFER below lands in this slot. The GL_ARRAY_BUFFER binding is not part of
    // the array, so it is set separately.
    glBindVertexArray(slot.array);
    // Fresh storage for every draw, so the driver never waits for the previous frame's data;
    // the data stays in the slot's buffers until the next frame, for drawing this one again.
    glBindBuffer(GL_ARRAY_BUFFER, slot.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(faces.size_bytes()), faces.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(0);
    recorded_.push_back(draw);
    drawMesh(draw);
}

// Takes the mesh's state from the record rather than from the current members, so that live draws
// and replays share one path. It binds no framebuffer: beginScene or replay must have done so.
void GlRenderDevice::drawMesh(const RecordedDraw& draw) {
    glUseProgram(litProgram_);
    auto uniform = [this](const char* name) { return glGetUniformLocation(litProgram_, name); };
    glUniformMatrix4fv(uniform("projection"), 1, GL_FALSE, draw.projection.m.data());
    glUniformMatrix4fv(uniform("view"), 1, GL_FALSE, draw.view.m.data());
    const std::uint32_t ambient = draw.ambient;
    glUniform3f(uniform("ambientLight"), static_cast<float>((ambient >> 16) & 0xFFu) / 255.0f,
                static_cast<float>((ambient >> 8) & 0xFFu) / 255.0f,
                static_cast<float>(ambient & 0xFFu) / 255.0f);
    const Material& material = draw.material;
    glUniform3f(uniform("materialDiffuse"), material.diffuse.r, material.diffuse.g,
                material.diffuse.b);
    glUniform3f(uniform("materialAmbient"), material.ambient.r, material.ambient.g,
                material.ambient.b);
    glUniform3f(uniform("materialEmissive"), material.emissive.r, material.emissive.g,
                material.emissive.b);
    GLfloat directions[9];
    GLfloat diffuse[9];
    GLint on[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const DirectionalLight& l = draw.lights[i];
        directions[3 * i] = l.direction.x;
        directions[3 * i + 1] = l.direction.y;
        directions[3 * i + 2] = l.direction.z;
        diffuse[3 * i] = l.diffuse.r;
        diffuse[3 * i + 1] = l.diffuse.g;
        diffuse[3 * i + 2] = l.diffuse.b;
        on[i] = draw.lightsOn[i] ? 1 : 0;
    }
    glUniform3fv(uniform("lightDirection"), 3, directions);
    glUniform3fv(uniform("lightDiffuse"), 3, diffuse);
    glUniform1iv(uniform("lightOn"), 3, on);
    glUniform1i(uniform("textured"), draw.texture != 0 ? 1 : 0);
    glUniform1i(uniform("stage0"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, draw.texture);
    glBindVertexArray(meshSlots_[draw.slot].array);
    glDrawElements(GL_TRIANGLES, draw.indexCount, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

void GlRenderDevice::drawQuad(unsigned texture, float x, float y, float w, float h, bool blend) {
    // Pixels counted from the top left become clip coordinates from -1 to 1 with y upwards. On a
    // 640 x 480 target, x 160 and w 320 give left -0.5 and right 0.5; y 120 and h 120 give top 0.5
    // and bottom 0.
    const float left = 2.0f * x / static_cast<float>(width_) - 1.0f;
    const float right = 2.0f * (x + w) / static_cast<float>(width_) - 1.0f;
    const float top = 1.0f - 2.0f * y / static_cast<float>(height_);
    const float bottom = 1.0f - 2.0f * (y + h) / static_cast<float>(height_);
    // Texture row 0 is the top of the picture.
    const float quad[16] = {left, top,    0, 0, right, top,    1, 0,
                            left, bottom, 0, 1, right, bottom, 1, 1};
    bindTarget();
    // With the depth test and depth writes off, the quad covers what is there and leaves the
    // depths alone, so meshes drawn after a backdrop are not hidden by it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (blend) {
        glEnable(GL_BLEND);
        // The source colours are already multiplied by alpha, as paintTexts makes them, so they
        // are added unscaled.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glUseProgram(quadProgram_);
    glUniform1i(glGetUniformLocation(quadProgram_, "picture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(quadArray_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // Back to the device's own states.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

void GlRenderDevice::drawText(int x, int y, std::string_view text, std::uint32_t rgb) {
    // The text is copied, so the caller's view may end at once. Waiting until present puts the
    // texts over everything else drawn in the frame.
    texts_.push_back({x, y, std::string(text), rgb});
}

void GlRenderDevice::paintTexts() {
    if (texts_.empty())
        return;
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics metrics(font);
    for (const QueuedText& t : texts_) {
        const QString text =
            QString::fromLatin1(t.text.data(), static_cast<qsizetype>(t.text.size()));
        // At least 1 x 1, since an empty text measures 0 wide and QPainter cannot paint on an
        // image without pixels.
        const int w = std::max(1, metrics.horizontalAdvance(text));
        const int h = std::max(1, metrics.height());
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(static_cast<int>((t.rgb >> 16) & 0xFFu),
                              static_cast<int>((t.rgb >> 8) & 0xFFu),
                              static_cast<int>(t.rgb & 0xFFu)));
        // QPainter places text by its baseline; the ascent brings the top of the line to row 0.
        painter.drawText(0, metrics.ascent(), text);
        painter.end();
        // Each text of a frame keeps its texture until the next frame, for drawing it again.
        const unsigned texture = textTexture(textsInFrame_++);
        glBindTexture(GL_TEXTURE_2D, texture);
        // ARGB32 pixels lie in memory as blue, green, red, alpha; rows are 4-byte aligned.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     image.constBits());
        // The quad has the image's own size, so one texel covers one target pixel. Being recorded,
        // the texts appear in a replay without being painted again.
        recordQuad(texture, static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(w),
                   static_cast<float>(h), true);
    }
    texts_.clear();
}

PresentResult GlRenderDevice::present() {
    if (isLost()) {
        // Dropped, or they would turn up in a later frame.
        texts_.clear();
        return PresentResult::Failed;
    }
    paintTexts();
    // The commands are submitted and the frame is marked as presented before the callback runs, so
    // the callback already finds hasFrame true.
    glFlush();
    presentedOnce_ = true;
    if (presented_)
        presented_();
    return PresentResult::Presented;
}

// Gives 32-bit pixels, top row first, without padding: 640 pixels make a pitch of 2560 bytes.
// Texts still queued are missing until present paints them.
ReadResult GlRenderDevice::readPixels(TargetPixels& into) {
    if (isLost() || framebuffer_ == 0)
        return ReadResult::Failed;
    into.width = width_;
    into.height = height_;
    into.bitsPerPixel = 32;
    into.pitch = width_ * 4;
    into.bytes.resize(static_cast<std::size_t>(into.pitch) * static_cast<std::size_t>(height_));
    // A frame drawn into the window is drawn again into the framebuffer object to be read.
    if (intoWindow_)
        replay(framebuffer_);
    // Must follow the replay, which leaves the live target bound for reading too.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, into.bytes.data());
    // OpenGL gives the bottom row first; the target is read top row first.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(into.pitch));
    // Swaps rows from both ends inwards; the middle row of an odd height stays. With 5 rows, 0 and
    // 4 change places, then 1 and 3.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = into.bytes.data() + static_cast<std::size_t>(top) * into.pitch;
        std::uint8_t* b = into.bytes.data() + static_cast<std::size_t>(bottom) * into.pitch;
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    return ReadResult::Read;
}

// --- pictures -------------------------------------------------------------------------------

std::optional<Bitmap> GlRenderDevice::loadBitmap(const std::filesystem::path& path) {
    const QImage decoded = decodeChecked(path);
    if (decoded.isNull())
        return std::nullopt;
    const QImage image = decoded.convertToFormat(QImage::Format_RGB888);
    Bitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    // Rows are copied one by one because QImage pads them to 4 bytes and Bitmap does not: a width
    // of 5 uses 15 bytes of a 16-byte row.
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width) * 3;
    bitmap.rgb.resize(rowBytes * static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(bitmap.rgb.data() + rowBytes * static_cast<std::size_t>(y),
                    image.constScanLine(y), rowBytes);
    return bitmap;
}

std::unique_ptr<TextureSurface> GlRenderDevice::createTextureSurface(
    const TextureSurfaceDescription& description) {
    if (description.width <= 0 || description.height <= 0 || description.width > maxTextureSize_ ||
        description.height > maxTextureSize_) {
        return nullptr;
    }
    GLenum internal = GL_RGBA8;
    switch (description.format.bitsPerPixel) {
        case 16:
            internal = rgb565_ ? GL_RGB565 : GL_RGB5;
            break;
        case 24:
            internal = GL_RGB8;
            break;
        case 32:
            internal = GL_RGBA8;
            break;
        default:
            return nullptr;
    }
    link_->makeCurrent();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Without mipmaps the minifying filter must not ask for them, or the texture samples black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A surface starts black, so parts a smaller picture leaves are defined.
    const std::vector<std::uint8_t> black(static_cast<std::size_t>(description.width) *
                                          static_cast<std::size_t>(description.height) * 3);
    // The black rows are packed: at width 5 each has 15 bytes, and the default alignment of 4
    // would step 16 and over several rows read past the end of the vector.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), description.width,
                 description.height, 0, GL_RGB, GL_UNSIGNED_BYTE, black.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, texture_);
    return std::make_unique<GlTextureSurface>(link_, id, description.width, description.height);
}

std::unique_ptr<BackdropSurface> GlRenderDevice::loadBackdrop(const std::filesystem::path& path) {
    QImage image = decodeChecked(path);
    if (image.isNull())
        return nullptr;
    // Beyond the largest texture the context takes, the picture is scaled down to fit.
    if (image.width() > maxTextureSize_ || image.height() > maxTextureSize_) {
        // Each side is limited on its own: with a limit of 2048, 4096 x 1024 becomes 2048 x 1024.
        // The changed proportions do not show, as drawBackdrop stretches the picture over the
        // whole target anyway.
        image = image.scaled(std::min(image.width(), maxTextureSize_),
                             std::min(image.height(), maxTextureSize_), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    link_->makeCurrent();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating, the default, would let linear filtering mix the opposite edge into the border
    // pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.constBits());
    glBindTexture(GL_TEXTURE_2D, texture_);
    return std::make_unique<GlBackdrop>(link_, id, image.width(), image.height());
}

void GlRenderDevice::drawBackdrop(BackdropSurface& backdrop) {
    const auto* picture = dynamic_cast<GlBackdrop*>(&backdrop);
    if (!picture)
        return;
    // Fills the target whatever the picture's size. It ignores depth and covers what is already
    // drawn, so it belongs before the meshes.
    recordQuad(picture->id(), 0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_),
               false);
}

}  // namespace kinemor::gl
