// Saves a picture of the editor window with each control panel page, for the help page and
// for looking at the layout: page-lights-camera.png, page-character.png, page-sequencing.png.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "support/ScriptedPrompts.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindow.h"
#include "view/gl/SceneViewWidget.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        fprintf(stderr, "usage: %s DATA_DIR OUTPUT_DIR\n", qPrintable(args.value(0)));
        return 2;
    }
    QTemporaryDir settings;
    kinemor::MainWindowOptions options;
    options.dataFolder = args[1].toStdString();
    options.settingsPath = settings.filePath("Kinemor5.ini");
    options.recoveryFolder = settings.filePath("recovery").toStdString();
    // Messages are printed, not shown: nobody is there to close them.
    kinemor::testing::ScriptedPrompts prompts;
    options.prompts = &prompts;
    kinemor::MainWindow window(std::move(options));
    window.resize(1000, 760);
    window.show();
    const char* const names[] = {"page-lights-camera.png", "page-character.png",
                                 "page-sequencing.png"};
    QDir().mkpath(args[2]);
    for (int page = 0; page < 3; ++page) {
        window.controlPanel()->tabs()->setCurrentIndex(page);
        for (int i = 0; i < 5; ++i) {
            window.runIdlePass();
            QApplication::processEvents();
        }
        kinemor::gl::grabWithView(window).save(QDir(args[2]).filePath(names[page]));
    }
    for (const auto& shown : prompts.shown)
        fprintf(stderr, "message \"%s\" (%s)\n", shown.text.c_str(), shown.caption.c_str());
    return 0;
}
