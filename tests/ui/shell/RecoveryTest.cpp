// Unsaved work kept while the editor runs and offered back at the next start. The end-to-end case
// runs the editor in a process of its own (this program started with --editor), makes edits,
// waits for them to be kept, kills the process with SIGKILL and starts the editor again.
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "ShellHarness.h"
#include "commands/MenuCommand.h"
#include "sequencer/CommandNode.h"
#include "ui/UiTestWindow.h"
#include "ui/shell/Autosave.h"

using namespace kinemor;
using kinemor::testing::ScriptedPrompts;
using kinemor::testing::ShellHarness;
namespace uitest = kinemor::uitest;
namespace fs = std::filesystem;

namespace {

constexpr int kShortWait = 150;
const char* const kKeptPose = "Kept pose";

// The edits of every kind that recovery brings back: the first figure's new keys, a pose stored
// in the library, a loop in the sequencer tree and the second figure hidden.
void makeEdits(MainWindow& window, ScriptedPrompts& prompts) {
    prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{40, "Default", "Default"});
    window.dispatchCommand(menu_id::kNewBounce);
    Scene& scene = window.scene();
    prompts.selectPoseAnswers.push_back(
        SelectPoseResult{kKeptPose, scene.poseLibrary.poseCount(), "", -1});
    window.dispatchCommand(menu_id::kSavePoseToLibrary);
    Sequencer& s = scene.sequencer;
    s.Select(2);
    const int loop = s.AddChild(1)->id;
    s.ChangeKind(loop, static_cast<int>(CommandKind::Loop));
    s.FindNode(loop)->MakeLoop(7);
    scene.characters[1].hidden = true;
    // The tree and appearance edits above went round the menus; a command marks the change.
    window.dispatchCommand(command::kShowBlend);
}

// The editor on the demo data with the user's folders from the environment, edited, then left
// running until it is killed.
int runEditor() {
    ScriptedPrompts prompts;
    MainWindowOptions options;
    options.dataFolder = KINEMOR_BIN_DIR;
    options.prompts = &prompts;
    MainWindow window(std::move(options));
    window.show();
    makeEdits(window, prompts);
    std::printf("edited, keeping work in %s\n", window.autosave().folder().c_str());
    std::fflush(stdout);
    return QApplication::exec();
}

// Every file under a folder, names and bytes.
QByteArray digest(const fs::path& folder) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        hash.addData(QByteArray::fromStdString(file.string()));
        QFile f(QString::fromStdString(file.string()));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    return hash.result();
}

bool loopOfSevenIn(const Scene& scene) {
    for (int id = 1; id < 200; ++id) {
        const CommandNode* node = scene.sequencer.FindNode(id);
        if (node && node->kind == CommandKind::Loop && node->high == 7)
            return true;
    }
    return false;
}

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
  private slots:
    void editsSurviveAKilledEditor();
    void unsavedWorkIsKeptAfterTheWaitAndGoesWhenSaved();
    void treeEditsAloneAreKept();
    void nothingIsKeptWhileADialogIsOpen();
    void cleanExitRemovesTheFolder();
    void declinedRecoveryRemovesTheFolder();
    void damagedFolderIsReportedAndSetAside();
    void secondEditorLeavesTheFirstOnesWorkAlone();
    void actionsPropsAndLookComeBackAndAreKeptAgain();
};

void RecoveryTest::editsSurviveAKilledEditor() {
    QTemporaryDir home;
    const fs::path stateHome = home.filePath("state").toStdString();
    const fs::path folder = stateHome / "kinemor" / "recovery";
    const fs::path data = fs::path(KINEMOR_BIN_DIR) / "GameData";
    const QByteArray dataBefore = digest(data);

    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", QString::fromStdString(stateHome.string()));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("KINEMOR_AUTOSAVE_MS", QString::number(kShortWait));
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QCoreApplication::applicationFilePath(), {"--editor"});
    QVERIFY(editor.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(editor.canReadLine() || editor.state() != QProcess::Running, 60000);
    QVERIFY2(editor.readLine().startsWith("edited"), "the editor did not make its edits");
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(folder / "contents"), 30000);
    editor.kill();  // SIGKILL: nothing of the editor's own runs
    QVERIFY(editor.waitForFinished());
    QCOMPARE(editor.exitStatus(), QProcess::CrashExit);
    QVERIFY(fs::exists(folder / "contents"));

    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(stateHome.string()));
    ShellHarness h;
    h.prompts.yesNoAnswers = {true};
    MainWindowOptions options;
    options.dataFolder = KINEMOR_BIN_DIR;
    options.settingsPath = h.settingsPath();
    options.prompts = &h.prompts;
    h.window = std::make_unique<MainWindow>(std::move(options));
    qunsetenv("XDG_STATE_HOME");
    h.window->show();
    h.window->runIdlePass();

    QCOMPARE(h.prompts.shown.size(), std::size_t{1});
    QCOMPARE(h.prompts.shown[0].text, std::string(Autosave::kQuestion));
    QVERIFY(h.prompts.shown[0].question);
    const Scene& scene = h.scene();
    const KeyframeAnimation& animation = scene.characters[0].animation;
    QCOMPARE(animation.mode(), AnimationMode::Keyframed);
    QCOMPARE(animation.totalFrames(), 40);
    QVERIFY(!animation.saved());
    QVERIFY(scene.poseLibrary.findPose(kKeptPose, kAdult) >= 0);
    QVERIFY(scene.poseLibrary.isModified());
    QVERIFY(loopOfSevenIn(scene));
    QVERIFY(scene.characters[1].hidden);
    // Nothing of the user's was written, and the kept work stays until it is saved or closed.
    QCOMPARE(digest(data), dataBefore);
    QVERIFY(fs::exists(folder / "contents"));
}

void RecoveryTest::unsavedWorkIsKeptAfterTheWaitAndGoesWhenSaved() {
    ShellHarness h;
    h.autosaveMilliseconds = kShortWait;
    MainWindow& w = h.start();
    const fs::path folder = h.recoveryFolder();
    Autosave& autosave = w.autosave();
    autosave.noteChange();
    QVERIFY2(!autosave.waiting(), "nothing unsaved, nothing to wait for");

    h.prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{30, "Default", "Default"});
    w.dispatchCommand(menu_id::kNewBounce);
    QVERIFY(autosave.waiting());
    QVERIFY(!fs::exists(folder));
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(folder / "contents"), uitest::kStateTimeoutMs);
    QVERIFY(!autosave.waiting());
    QVERIFY(h.prompts.shown.empty());

    // Saved by the user: nothing is left to recover.
    h.scene().characters[0].animation.setSaved(true);
    autosave.noteChange();
    QVERIFY(!fs::exists(folder));
    QVERIFY(!autosave.waiting());
}

void RecoveryTest::treeEditsAloneAreKept() {
    ShellHarness h;
    h.autosaveMilliseconds = kShortWait;
    MainWindow& w = h.start();
    const fs::path folder = h.recoveryFolder();
    Sequencer& s = h.scene().sequencer;
    const int loop = s.AddChild(1)->id;
    s.ChangeKind(loop, static_cast<int>(CommandKind::Loop));
    s.FindNode(loop)->MakeLoop(7);
    w.autosave().noteChange();
    QVERIFY(w.autosave().waiting());
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(folder / "contents"), uitest::kStateTimeoutMs);
    ShellHarness again;
    fs::create_directories(again.recoveryFolder().parent_path());
    fs::copy(folder, again.recoveryFolder());
    again.prompts.yesNoAnswers = {true};
    again.start();
    QVERIFY(loopOfSevenIn(again.scene()));

    // The tree as it was at the start: nothing is left to keep.
    QVERIFY(s.RemoveNode(loop));
    w.autosave().noteChange();
    QVERIFY(!w.autosave().waiting());
    QVERIFY(!fs::exists(folder));
}

void RecoveryTest::nothingIsKeptWhileADialogIsOpen() {
    ShellHarness h;
    h.autosaveMilliseconds = kShortWait;
    MainWindow& w = h.start();
    const fs::path contents = h.recoveryFolder() / "contents";
    h.prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{30, "Default", "Default"});
    w.dispatchCommand(menu_id::kNewBounce);
    QVERIFY(w.autosave().waiting());
    // A dialog of a command stays open past the wait: the scene may be half way through it.
    QDialog dialog(&w);
    bool keptWhileOpen = true;
    QTimer::singleShot(4 * kShortWait, &dialog, [&] {
        keptWhileOpen = fs::exists(contents);
        dialog.accept();
    });
    dialog.exec();
    QVERIFY(!keptWhileOpen);
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(contents), uitest::kStateTimeoutMs);
}

void RecoveryTest::cleanExitRemovesTheFolder() {
    ShellHarness h;
    MainWindow& w = h.start();
    makeEdits(w, h.prompts);
    w.autosave().saveNow();
    QVERIFY(fs::exists(h.recoveryFolder() / "contents"));
    // Closing asks about the unsaved animation and the library; No to both leaves cleanly.
    QVERIFY(w.close());
    QVERIFY(!fs::exists(h.recoveryFolder()));
}

void RecoveryTest::declinedRecoveryRemovesTheFolder() {
    ShellHarness first;
    makeEdits(first.start(), first.prompts);
    first.window->autosave().saveNow();
    const fs::path folder = first.recoveryFolder();
    QVERIFY(fs::exists(folder / "contents"));
    first.window.reset();  // gone without a clean exit

    ShellHarness second;
    fs::create_directories(second.recoveryFolder().parent_path());
    fs::rename(folder, second.recoveryFolder());
    second.prompts.yesNoAnswers = {false};
    second.start();
    QCOMPARE(second.prompts.shown.size(), std::size_t{1});
    QVERIFY(second.scene().characters[0].animation.saved());
    QVERIFY(!second.scene().poseLibrary.isModified());
    QVERIFY(!fs::exists(second.recoveryFolder()));
}

void RecoveryTest::damagedFolderIsReportedAndSetAside() {
    ShellHarness h;
    const fs::path folder = h.recoveryFolder();
    fs::create_directories(folder);
    QFile contents(QString::fromStdString((folder / "contents").string()));
    QVERIFY(contents.open(QIODevice::WriteOnly));
    contents.write("KinemorRecovery 1\nfigure-1.animation\nend\n");  // a file it does not have
    contents.close();
    h.prompts.yesNoAnswers = {true};
    MainWindow& w = h.start();
    QVERIFY(!w.initFailed());
    QCOMPARE(h.prompts.shown.size(), std::size_t{2});
    QVERIFY(h.prompts.shown[0].question);
    const auto& report = h.prompts.shown[1];
    QVERIFY(!report.question);
    const fs::path aside = folder.parent_path() / "recovery-damaged";
    QVERIFY2(report.text.find(aside.string()) != std::string::npos, report.text.c_str());
    QVERIFY(fs::exists(aside / "contents"));
    QVERIFY(!fs::exists(folder));
    QVERIFY(h.scene().characters[0].animation.saved());
    QVERIFY(h.panel().isEnabled());
}

void RecoveryTest::secondEditorLeavesTheFirstOnesWorkAlone() {
    ShellHarness first;
    MainWindow& w = first.start();
    makeEdits(w, first.prompts);
    w.autosave().saveNow();
    const fs::path folder = first.recoveryFolder();
    QVERIFY(fs::exists(folder / "contents"));

    // A second editor of the same user, with the same folder, while the first runs.
    ScriptedPrompts prompts;
    MainWindowOptions options;
    options.dataFolder = KINEMOR_BIN_DIR;
    options.settingsPath = first.folder.filePath("second.ini");
    options.prompts = &prompts;
    options.recoveryFolder = folder;
    auto second = std::make_unique<MainWindow>(std::move(options));
    QVERIFY(prompts.shown.empty());
    QVERIFY(!second->autosave().enabled());
    prompts.yesNoAnswers = {false, false};
    QVERIFY(second->close());
    second.reset();
    QVERIFY(fs::exists(folder / "contents"));
}

void RecoveryTest::actionsPropsAndLookComeBackAndAreKeptAgain() {
    ShellHarness h;
    h.autosaveMilliseconds = kShortWait;
    const fs::path folder = h.recoveryFolder();
    fs::create_directories(folder);
    auto write = [&](const char* name, const char* text) {
        QFile file(QString::fromStdString((folder / name).string()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("contents", "KinemorRecovery 1\nsequences.kms\nend\n");
    // An action on a skill of the data, a prop, and Sim1 in a dark skin.
    write("sequences.kms",
          "KinemorKMS 1\r\n|Start\r\nN 0 0 0 1 0 0\r\nN 4 1 0 2 0 -2\r\nA demo-bow\r\n"
          "|End\r\n|Start\r\nN 0 0 0 1 0 0\r\n|End\r\n|Start\r\nN 0 0 0 1 0 0\r\n|End\r\n"
          "Selected 0\r\nf 0 1 0 1 0\r\nm 1 xskin-b009fafat_01-PELVIS-BODY\r\n"
          "t 1 B009FAFatdrk_coat\r\nm 4 prop-ball\r\nt 4 prop-ball\r\nf - end\r\n"
          "f 1 0 1 1 0\r\nf - end\r\n");
    h.prompts.yesNoAnswers = {true};
    MainWindow& w = h.start();
    Scene& scene = h.scene();
    QCOMPARE(h.prompts.shown.size(), std::size_t{1});  // the question; nothing went missing

    auto expectWhole = [&] {
        const CommandNode* action = scene.sequencer.FindNode(2);
        QVERIFY(action);
        QCOMPARE(action->actionName1, std::optional<std::string>("demo-bow"));
        QCOMPARE(scene.animationCatalog.nameOf(action->low),
                 std::optional<std::string_view>("demo-bow"));
        const auto& parts = scene.characters[0].parts;
        QVERIFY(parts[4]->loaded);
        QCOMPARE(parts[4]->meshNameByType[0], std::string("prop-ball"));
        QVERIFY(parts[1]->loaded);
        QCOMPARE(parts[1]->textureNameByType[kAdultFemale], std::string("B009FAFatdrk_coat"));
    };
    expectWhole();
    // Neither the Character page shown for the first time nor the view's first dressing puts
    // other parts on.
    h.showPage(ControlPanel::kCharacterPage);
    QTRY_VERIFY_WITH_TIMEOUT(!scene.appearancePending, 30000);
    expectWhole();
    QVERIFY(scene.characters[0].parts[0]->loaded);  // the head the file did not name

    // Kept again as they are.
    w.autosave().saveNow();
    QFile kept(QString::fromStdString((folder / "sequences.kms").string()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray text = kept.readAll();
    for (const char* line : {"A demo-bow\r\n", "m 4 prop-ball\r\n", "t 1 B009FAFatdrk_coat\r\n"})
        QVERIFY2(text.contains(line), line);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc >= 2 && std::string_view(argv[1]) == "--editor")
        return runEditor();
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RecoveryTest.moc"
