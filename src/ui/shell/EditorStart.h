#pragma once

#include <memory>

class QApplication;

namespace kinemor {

class MainWindow;

// Starts the editor as the program does, on the command line of app: without a usable OpenGL
// it first runs the program once more on the software rasteriser; then the window is made on
// the data folder (--data, or the program's own folder) and shown. The caller runs the event
// loop. startedAtMilliseconds is when the process started, for the launch probe.
std::unique_ptr<MainWindow> startEditor(QApplication& app, char** argv,
                                        long long startedAtMilliseconds);

}  // namespace kinemor
