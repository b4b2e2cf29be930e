/*
 * Starts the editor: the command line settles the data folder, the main window is built from it
 * and shown, and Qt's event loop runs until the program quits.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>

#include "ui/shell/LaunchProbe.h"
#include "ui/shell/MainWindow.h"

int main(int argc, char* argv[]) {
    // Read before Qt is set up, so the start time given to the launch probe covers that work too.
    const long long started = QDateTime::currentMSecsSinceEpoch();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kinemor");
    QCommandLineParser parser;
    parser.setApplicationDescription("Pose and animate the characters of the game.");
    parser.addHelpOption();
    const QCommandLineOption dataOption(
        "data", "The folder that holds GameData (default: the program's own folder).", "DIR");
    parser.addOption(dataOption);
    // For --help or an unknown option, process() ends the program itself.
    parser.process(app);

    QString folder = QCoreApplication::applicationDirPath();
    if (parser.isSet(dataOption))
        folder = QDir(parser.value(dataOption)).absolutePath();

    kinemor::MainWindowOptions options;
    options.dataFolder = folder.toStdString();
    kinemor::MainWindow window(std::move(options));
    window.show();
    kinemor::armLaunchProbe(window, started);
    return app.exec();
}
