#pragma once

#include <QSurfaceFormat>

namespace kinemor::gl {

// OpenGL 3.3 core without multisampling; the view renders into its own framebuffer, so the
// window's buffer needs no depth.
QSurfaceFormat viewSurfaceFormat();

// True when an OpenGL 3.3 core context can be made on this display. Needs a QGuiApplication.
bool openGlAvailable();

// When no such context can be made and the software rasteriser has not been tried yet, runs
// this program again with it (Mesa chooses its driver when a process starts). Returns only when
// it did not run the program again.
void retryInSoftwareWhenNeeded(char** argv);

}  // namespace kinemor::gl
