#include "ui/shell/LaunchProbe.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "commands/MenuCommand.h"
#include "scene/Scene.h"
#include "ui/shell/CharacterPage.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SceneViewSeam.h"
#include "view/gl/SceneViewWidget.h"

namespace kinemor {

namespace {

// Loads the skill through the menu as a user would: the menu command opens its file dialog,
// and a hand fills in the name and presses Open. Prints "playing" once the figure plays it.
void loadSkillThroughTheMenu(MainWindow& window, const QString& skill) {
    auto* answer = new QTimer(&window);
    answer->setInterval(20);
    QObject::connect(answer, &QTimer::timeout, answer, [answer, skill] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->selectFile(skill);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        answer->deleteLater();
    });
    answer->start();
    window.dispatchCommand(menu_id::kLoadSkill);
    const bool playing = window.scene().characters[0].animation.mode() != AnimationMode::Static;
    std::printf(playing ? "playing\n" : "playing failed\n");
    std::fflush(stdout);
}

}  // namespace

void armLaunchProbe(MainWindow& window, long long startedAtMilliseconds) {
    const QString skill = qEnvironmentVariable("KINEMOR_PLAYBACK_PROBE");
    if (qEnvironmentVariableIntValue("KINEMOR_LAUNCH_PROBE") != 1 && skill.isEmpty())
        return;
    auto* view = qobject_cast<gl::SceneViewWidget*>(window.view()->widget());
    if (!view || window.initFailed()) {
        std::printf("first-frame failed\n");
        std::fflush(stdout);
        return;
    }
    // Index 1 of the list is "Two - offset": both figures side by side.
    window.controlPanel()->characterPage()->arrangementList()->setCurrentIndex(1);
    auto reported = std::make_shared<bool>(false);
    MainWindow* w = &window;
    QObject::connect(view, &gl::SceneViewWidget::framePresented, view,
                     [view, w, skill, reported, startedAtMilliseconds] {
                         // The figures are dressed once the loading frames are over.
                         if (*reported || view->sceneView().loading())
                             return;
                         *reported = true;
                         std::printf("first-frame %lld\n",
                                     QDateTime::currentMSecsSinceEpoch() - startedAtMilliseconds);
                         std::fflush(stdout);
                         if (!skill.isEmpty())
                             QTimer::singleShot(0, w,
                                                [w, skill] { loadSkillThroughTheMenu(*w, skill); });
                     });
}

}  // namespace kinemor
