/*
 * Measures start-up when asked to by an environment variable. It switches the window to two
 * figures, then listens to the view's presented frames and reports the elapsed time at the first
 * one that comes after loading has ended.
 */
#include "ui/shell/LaunchProbe.h"

#include <QComboBox>
#include <QDateTime>

#include <cstdio>
#include <memory>

#include "scene/Scene.h"
#include "ui/shell/CharacterPage.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SceneViewSeam.h"
#include "view/gl/SceneViewWidget.h"

namespace kinemor {

void armLaunchProbe(MainWindow& window, long long startedAtMilliseconds) {
    if (qEnvironmentVariableIntValue("KINEMOR_LAUNCH_PROBE") != 1)
        return;
    auto* view = qobject_cast<gl::SceneViewWidget*>(window.view()->widget());
    // A failed start also prints a line, so a script reading the output gets an answer instead of
    // waiting for a frame.
    if (!view || window.initFailed()) {
        std::printf("first-frame failed\n");
        std::fflush(stdout);
        return;
    }
    // Index 1 of the list is "Two - offset": both figures side by side.
    window.controlPanel()->characterPage()->arrangementList()->setCurrentIndex(1);
    // Shared with the handler, which outlives this function; it limits the report to one frame.
    auto reported = std::make_shared<bool>(false);
    QObject::connect(view, &gl::SceneViewWidget::framePresented, view,
                     [view, reported, startedAtMilliseconds] {
                         // The figures are dressed once the loading frames are over.
                         if (*reported || view->sceneView().loading())
                             return;
                         *reported = true;
                         std::printf("first-frame %lld\n",
                                     QDateTime::currentMSecsSinceEpoch() - startedAtMilliseconds);
                         // Output to a pipe is buffered and the editor keeps running, so the line
                         // is flushed at once.
                         std::fflush(stdout);
                     });
}

}  // namespace kinemor
