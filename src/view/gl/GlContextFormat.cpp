#include "view/gl/GlContextFormat.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <unistd.h>
#include <cstdlib>

namespace kinemor::gl {

QSurfaceFormat viewSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(0);
    // The view draws its 3D pass straight into the window, which needs a depth buffer of the
    // 24 bits the device's framebuffer object has, so that both give the same pictures (without
    // a stencil buffer the software rasteriser's windows get 32 bits).
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapInterval(0);
    return format;
}

bool openGlAvailable() {
    QOffscreenSurface surface;
    surface.setFormat(viewSurfaceFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(viewSurfaceFormat());
    // create can succeed with an older version than was asked for, so 3.2 must be refused here.
    if (!context.create() || context.format().version() < qMakePair(3, 3))
        return false;
    return context.makeCurrent(&surface);
}

void retryInSoftwareWhenNeeded(char** argv) {
    // Asked first: a program already started in software needs no probe.
    if (std::getenv("LIBGL_ALWAYS_SOFTWARE") || openGlAvailable())
        return;
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::execv("/proc/self/exe", argv);
    // execv returned: the program goes on without a device and says so when the view starts.
}

}  // namespace kinemor::gl
