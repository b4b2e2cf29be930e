#include "ui/shell/EditorStart.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include "ui/shell/LaunchProbe.h"
#include "ui/shell/MainWindow.h"
#include "view/gl/GlContextFormat.h"

namespace kinemor {

std::unique_ptr<MainWindow> startEditor(QApplication& app, char** argv,
                                        long long startedAtMilliseconds) {
    // Mesa chooses its driver when the process starts: without a usable OpenGL the program
    // runs once more on the software rasteriser, and returns here only when that was tried.
    gl::retryInSoftwareWhenNeeded(argv);
    QApplication::setApplicationName("Kinemor");
    QCommandLineParser parser;
    parser.setApplicationDescription("Pose and animate the characters of the game.");
    parser.addHelpOption();
    const QCommandLineOption dataOption(
        "data", "The folder that holds GameData (default: the program's own folder).", "DIR");
    parser.addOption(dataOption);
    parser.process(app);

    QString folder = QCoreApplication::applicationDirPath();
    if (parser.isSet(dataOption))
        folder = QDir(parser.value(dataOption)).absolutePath();

    MainWindowOptions options;
    options.dataFolder = folder.toStdString();
    auto window = std::make_unique<MainWindow>(std::move(options));
    window->show();
    armLaunchProbe(*window, startedAtMilliseconds);
    return window;
}

}  // namespace kinemor
