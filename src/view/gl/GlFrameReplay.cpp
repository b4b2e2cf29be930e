// The OpenGL device's frames drawn straight into the window, and the last frame drawn again from
// its recorded draws: into the window after an expose, into the device's framebuffer object for
// a read-back.
#include <cstddef>

#include "view/gl/GlRenderDevice.h"

namespace kinemor::gl {

// Only redirects later draws: it makes no OpenGL call and keeps the recorded frame. While
// intoWindow_ is set, makeTarget leaves drawTarget_ alone, so a resize does not pull frames back
// into the framebuffer object.
void GlRenderDevice::drawIntoWindow(unsigned windowFramebuffer) {
    intoWindow_ = true;
    windowFramebuffer_ = windowFramebuffer;
    drawTarget_ = windowFramebuffer;
}

void GlRenderDevice::drawIntoOwnTarget() {
    if (!intoWindow_)
        return;
    intoWindow_ = false;
    // Set before the replay, because replay puts back whatever drawTarget_ held on entry and
    // leaves that framebuffer bound.
    drawTarget_ = framebuffer_;
    // The framebuffer object shows the last frame again, as the window's paints blit it.
    if (presentedOnce_)
        replay(framebuffer_);
}

void GlRenderDevice::repaintWindow() {
    // A resize resets presentedOnce_, so nothing is repainted between it and the next present.
    if (!intoWindow_ || !presentedOnce_)
        return;
    replay(windowFramebuffer_);
}

// Grows the pool one slot at a time until index exists, so index 0 on an empty pool makes one
// slot. The reference holds only until the pool grows again, since push_back may move the slots.
GlRenderDevice::MeshSlot& GlRenderDevice::meshSlot(std::size_t index) {
    while (meshSlots_.size() <= index) {
        MeshSlot slot;
        glGenVertexArrays(1, &slot.array);
        glGenBuffers(1, &slot.vertices);
        glGenBuffers(1, &slot.indices);
        // The vertex array stores the index buffer binding and the attribute layouts set while it
        // is bound, so drawMesh has to bind nothing else for its geometry.
        glBindVertexArray(slot.array);
        glBindBuffer(GL_ARRAY_BUFFER, slot.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.indices);
        constexpr GLsizei stride = sizeof(RenderVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(RenderVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(RenderVertex, tu)));
        glBindVertexArray(0);
        meshSlots_.push_back(slot);
    }
    return meshSlots_[index];
}

unsigned GlRenderDevice::textTexture(std::size_t index) {
    while (textTextures_.size() <= index) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // The default minifying filter wants mipmaps, which these textures do not have; nearest
        // sampling also keeps each text pixel as painted.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, texture_);
        textTextures_.push_back(id);
    }
    return textTextures_[index];
}

void GlRenderDevice::recordQuad(unsigned texture, float x, float y, float w, float h, bool blend) {
    RecordedDraw draw;
    draw.kind = RecordedDraw::Kind::Quad;
    draw.texture = texture;
    draw.x = x;
    draw.y = y;
    draw.w = w;
    draw.h = h;
    draw.blend = blend;
    // Keeps the texture's name, not its pixels: a replay samples whatever that texture holds by
    // then.
    recorded_.push_back(draw);
    drawQuad(texture, x, y, w, h, blend);
}

void GlRenderDevice::replay(unsigned target) {
    const unsigned live = drawTarget_;
    // clearTarget, bindTarget and drawQuad all read drawTarget_, so changing it redirects the
    // whole replay. None of the helpers used here appends to recorded_, which would upset the loop
    // over it.
    drawTarget_ = target;
    for (const RecordedDraw& draw : recorded_) {
        switch (draw.kind) {
            case RecordedDraw::Kind::Clear:
                clearTarget(draw.colour);
                // The states beginScene sets, which the meshes after it expect.
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                glDepthMask(GL_TRUE);
                glDisable(GL_BLEND);
                glDisable(GL_CULL_FACE);
                break;
            case RecordedDraw::Kind::Mesh:
                bindTarget();
                drawMesh(draw);
                break;
            case RecordedDraw::Kind::Quad:
                drawQuad(draw.texture, draw.x, draw.y, draw.w, draw.h, draw.blend);
                break;
        }
    }
    drawTarget_ = live;
    glBindFramebuffer(GL_FRAMEBUFFER, live);
}

// The context must be current. The records go together with the slots and textures, which they
// refer to by index and name.
void GlRenderDevice::releaseRecording() {
    for (const MeshSlot& slot : meshSlots_) {
        glDeleteVertexArrays(1, &slot.array);
        const GLuint buffers[] = {slot.vertices, slot.indices};
        glDeleteBuffers(2, buffers);
    }
    meshSlots_.clear();
    if (!textTextures_.empty())
        glDeleteTextures(static_cast<GLsizei>(textTextures_.size()), textTextures_.data());
    textTextures_.clear();
    recorded_.clear();
}

}  // namespace kinemor::gl
