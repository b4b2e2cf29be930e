// Pictures of the editor on the demo data for the user's guide and the README:
//   help_screenshots DATA_DIR OUTPUT_DIR
// writes OUTPUT_DIR/<name>.png: the window with each page and with each kind of animation, and
// every menu opened. Both figures are shown ("Two - offset") and dressed before any picture.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include "scene/Scene.h"
#include "sequencer/CommandNode.h"
#include "support/ScriptedPrompts.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/EditorMenus.h"
#include "ui/shell/MainWindow.h"
#include "view/gl/SceneViewWidget.h"

namespace {

using namespace kinemor;

constexpr int kLoadPoseLibrary = 11801;
constexpr int kNewTranslation = 12805;
constexpr int kLoadCfp = 13800;

// Lets the window run its idle passes (and the animation play) for a while.
void settle(MainWindow& window, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    do {
        window.runIdlePass();
        QApplication::processEvents();
        QThread::msleep(10);
    } while (clock.elapsed() < milliseconds);
}

void save(QWidget& widget, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name) + ".png");
    // The view is a native window that grab() cannot see: its frame is painted in.
    if (!gl::grabWithView(widget).save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// Sim1's tree: a skill played three times, a wait for the space bar, then one of two skills
// chosen at random.
void buildSequence(Scene& scene) {
    Sequencer& sequencer = scene.sequencer;
    auto skill = [&](std::string_view name) {
        for (int i = 0; i < scene.animationCatalog.count(); ++i)
            if (scene.animationCatalog.nameOf(i) == name)
                return i;
        return -1;
    };
    auto action = [&](int parent, std::string_view name) {
        CommandNode* node = sequencer.AddChild(parent);
        if (!node)
            return;
        const int id = node->id;
        sequencer.ChangeKind(id, static_cast<int>(CommandKind::Action));
        sequencer.SetAction(id, skill(name), name, -1, std::nullopt);
    };
    CommandNode* loop = sequencer.AddChild(1);
    if (!loop)
        return;
    const int loopId = loop->id;
    sequencer.ChangeKind(loopId, static_cast<int>(CommandKind::Loop));
    sequencer.FindNode(loopId)->MakeLoop(3);
    action(loopId, "demo-walk");
    if (CommandNode* wait = sequencer.AddChild(1))
        sequencer.ChangeKind(wait->id, static_cast<int>(CommandKind::Wait));
    CommandNode* random = sequencer.AddChild(1);
    if (!random)
        return;
    const int randomId = random->id;
    sequencer.ChangeKind(randomId, static_cast<int>(CommandKind::RandomSelect));
    action(randomId, "demo-wave");
    action(randomId, "demo-jump");
}

void showPage(MainWindow& window, int page) {
    window.controlPanel()->tabs()->setCurrentIndex(page);
    settle(window, 300);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUTPUT_DIR\n", qPrintable(args.value(0)));
        return 2;
    }
    const QString data = QDir(args[1]).absolutePath();
    const QDir out(args[2]);
    QDir().mkpath(out.path());

    QTemporaryDir settings;
    MainWindowOptions options;
    options.dataFolder = data.toStdString();
    options.settingsPath = settings.filePath("Kinemor5.ini");
    // Nobody is there to answer: the dialogs a picture needs are answered from this script.
    testing::ScriptedPrompts prompts;
    options.prompts = &prompts;
    MainWindow window(std::move(options));
    window.resize(1000, 720);
    window.show();
    Scene& scene = window.scene();

    // Both figures side by side, dressed, with the camera moved back far enough for both.
    scene.showViewSetting(kCameraSetting);
    ViewSetting camera = scene.lights().working;
    camera.zoom = 27;
    camera.offset = 38;
    scene.editViewSetting(camera);
    scene.setArrangement(kTwoOffset);
    window.controlPanel()->refreshCharacter(false, true);
    QElapsedTimer waited;
    waited.start();
    while (!(scene.characters[0].parts[kBodySlot]->loaded &&
             scene.characters[1].parts[kBodySlot]->loaded) &&
           waited.elapsed() < 20000)
        settle(window, 50);

    // The demo pose library, and Sim1 holding one of its poses.
    prompts.openAnswers.push_back((data + "/demo-poses.psl").toStdString());
    window.dispatchCommand(kLoadPoseLibrary);
    showPage(window, 1);
    save(window, out, "page-character");

    showPage(window, 0);
    window.controlPanel()->refreshLightsCamera(true);
    settle(window, 200);
    save(window, out, "page-lights-camera");
    buildSequence(scene);
    showPage(window, 2);
    save(window, out, "page-sequencing");

    // A keyframe animation between two library poses: the keyframe time list appears.
    prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{40, "Default", "Arms up"});
    window.dispatchCommand(kNewTranslation);
    showPage(window, 1);
    settle(window, 700);
    save(window, out, "keyframe-animation");

    // A game skill: the Pre, Edit and Post sliders appear.
    prompts.openAnswers.push_back((data + "/GameData/Animation/demo-wave.cmx").toStdString());
    window.dispatchCommand(kLoadCfp);
    showPage(window, 1);
    settle(window, 900);
    save(window, out, "skill-animation");
    save(window, out, "editor");

    // Every menu of the menu bar, opened below its title.
    const char* const menuNames[] = {"menu-file",      "menu-static", "menu-keyframe",
                                     "menu-animation", "menu-props",  "menu-exchange",
                                     "menu-help"};
    const QList<QAction*> titles = window.menuBar()->actions();
    for (int i = 0; i < titles.size() && i < 7; ++i) {
        QMenu* menu = titles[i]->menu();
        if (!menu)
            continue;
        menu->popup(window.mapToGlobal(window.menuBar()->actionGeometry(titles[i]).bottomLeft()));
        settle(window, 150);
        save(*menu, out, menuNames[i]);
        menu->hide();
    }

    // Questions (about the replaced animation) are answered No; a message means a picture
    // does not show what it should.
    int messages = 0;
    for (const auto& shown : prompts.shown) {
        if (shown.question)
            continue;
        ++messages;
        std::fprintf(stderr, "message \"%s\" (%s)\n", shown.text.c_str(), shown.caption.c_str());
    }
    return messages == 0 ? 0 : 1;
}
