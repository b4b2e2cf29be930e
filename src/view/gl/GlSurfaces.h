#pragma once

#include <memory>

#include "platform/RenderDevice.h"
#include "platform/TextureSurface.h"
#include "view/gl/GlRenderDevice.h"

namespace kinemor::gl {

// A texture of the OpenGL device in the pixel depth its description asks for.
class GlTextureSurface final : public TextureSurface {
  public:
    GlTextureSurface(std::shared_ptr<GlLink> link, unsigned id, int width, int height)
        : link_(std::move(link)), id_(id), width_(width), height_(height) {}
    ~GlTextureSurface() override;
    GlTextureSurface(const GlTextureSurface&) = delete;
    GlTextureSurface& operator=(const GlTextureSurface&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool isLost() const override { return !link_->alive; }
    bool restore() override { return link_->alive; }
    bool copyBitmap(const Bitmap& bitmap) override;
    unsigned id() const { return id_; }

  private:
    std::shared_ptr<GlLink> link_;
    unsigned id_;
    int width_;
    int height_;
};

// A backdrop picture at its own size (scaled down only beyond the largest texture the context
// takes).
class GlBackdrop final : public BackdropSurface {
  public:
    GlBackdrop(std::shared_ptr<GlLink> link, unsigned id, int width, int height)
        : link_(std::move(link)), id_(id), width_(width), height_(height) {}
    ~GlBackdrop() override;
    GlBackdrop(const GlBackdrop&) = delete;
    GlBackdrop& operator=(const GlBackdrop&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool isLost() const override { return !link_->alive; }
    bool restore() override { return link_->alive; }
    unsigned id() const { return id_; }

  private:
    std::shared_ptr<GlLink> link_;
    unsigned id_;
    int width_;
    int height_;
};

}  // namespace kinemor::gl
