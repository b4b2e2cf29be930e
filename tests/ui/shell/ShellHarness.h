#pragma once

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

#include "scene/Scene.h"
#include "support/ScriptedPrompts.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SceneViewSeam.h"
#include "view/gl/SceneViewWidget.h"

namespace kinemor::testing {

// An editor window on the demo GameData with scripted prompts and a settings file of its own.
struct ShellHarness {
    QTemporaryDir folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    // The wait before unsaved work is kept; 0 for the usual one.
    int autosaveMilliseconds = 0;

    QString settingsPath() const { return folder.filePath("Kinemor5.ini"); }
    // Unsaved work is kept here, never in the user's own state folder.
    std::filesystem::path recoveryFolder() const {
        return folder.filePath("state/kinemor/recovery").toStdString();
    }

    // Starts the window on dataFolder (the demo data unless given) and runs one idle pass.
    MainWindow& start(std::filesystem::path dataFolder = KINEMOR_BIN_DIR) {
        MainWindowOptions options;
        options.dataFolder = std::move(dataFolder);
        options.settingsPath = settingsPath();
        options.prompts = &prompts;
        options.recoveryFolder = recoveryFolder();
        options.autosaveMilliseconds = autosaveMilliseconds;
        window = std::make_unique<MainWindow>(std::move(options));
        window->show();
        window->runIdlePass();
        return *window;
    }
    // The view's native window makes its device when it is first exposed, a moment after the
    // show: until then a texture cannot be made ("Texture device undefined"). Waiting maps the
    // window, so only the cases that load textures wait.
    void waitForTheViewsDevice() {
        if (auto* view = qobject_cast<gl::SceneViewWidget*>(window->view()->widget()))
            QVERIFY2(QTest::qWaitFor([view] { return view->glDevice() != nullptr; }, 30000),
                     "the view made no device");
    }
    void writeSettings(std::initializer_list<std::pair<const char*, QVariant>> values) {
        QSettings ini(settingsPath(), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            ini.setValue(key, value);
    }
    Scene& scene() { return window->scene(); }
    ControlPanel& panel() { return *window->controlPanel(); }
    void showPage(int page) {
        panel().tabs()->setCurrentIndex(page);
        window->runIdlePass();
    }
};

}  // namespace kinemor::testing
