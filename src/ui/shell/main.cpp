/*
 * Notes the time before Qt starts, builds the editor window and runs the event loop until exit.
 */
#include <QApplication>
#include <QDateTime>

#include "ui/shell/EditorStart.h"
#include "ui/shell/MainWindow.h"

int main(int argc, char* argv[]) {
    const long long started = QDateTime::currentMSecsSinceEpoch();
    QApplication app(argc, argv);
    const std::unique_ptr<kinemor::MainWindow> window = kinemor::startEditor(app, argv, started);
    return app.exec();
}
