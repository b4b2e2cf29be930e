/*
 * Frees the textures behind surfaces and backdrops and uploads bitmaps into them. Both jobs go
 * through the shared link: its alive flag decides whether GL is called at all, and its context is
 * made current before the first GL call.
 */
#include "view/gl/GlSurfaces.h"

#include <algorithm>

namespace kinemor::gl {

namespace {

// With a dead link nothing is called, so a surface may be destroyed after its device.
void deleteTexture(GlLink& link, unsigned id) {
    if (!link.alive || id == 0)
        return;
    link.makeCurrent();
    GLuint name = id;
    link.functions->glDeleteTextures(1, &name);
}

}  // namespace

GlTextureSurface::~GlTextureSurface() {
    deleteTexture(*link_, id_);
}

bool GlTextureSurface::copyBitmap(const Bitmap& bitmap) {
    if (!link_->alive || bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgb.size() <
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 3) {
        return false;
    }
    link_->makeCurrent();
    QOpenGLFunctions_3_3_Core& f = *link_->functions;
    GLint bound = 0;
    f.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    f.glBindTexture(GL_TEXTURE_2D, id_);
    // Bitmap rows are packed without padding; copy only what fits the surface.
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length lets a wide bitmap be cropped: from 300-pixel rows, a 256-wide surface takes
    // 256 and skips 44.
    f.glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.width);
    f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, std::min(bitmap.width, width_),
                      std::min(bitmap.height, height_), GL_RGB, GL_UNSIGNED_BYTE,
                      bitmap.rgb.data());
    f.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return true;
}

GlBackdrop::~GlBackdrop() {
    deleteTexture(*link_, id_);
}

}  // namespace kinemor::gl
