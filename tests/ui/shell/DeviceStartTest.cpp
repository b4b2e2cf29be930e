// The editor's start when OpenGL cannot give the view a device. Each case runs the editor in a
// process of its own (this program, told so by its environment), as the real program starts: a
// first run without a usable OpenGL runs the program again on the software rasteriser, and when
// that cannot help either, the view's message box comes after the window is shown and the editor
// goes on without a device. The child answers each message box as a user would (presses OK)
// and reports what it saw on its standard output.
#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ui/shell/EditorStart.h"
#include "ui/shell/MainWindow.h"

using namespace kinemor;

namespace {

QByteArray oneLine(QString text) {
    return text.replace('\n', "\\n").toUtf8();
}

constexpr const char* kChildVariable = "KINEMOR_DEVICE_START_CHILD";

// The editor as main() starts it, with a hand on the keyboard that presses OK on every message
// box. Prints "software <LIBGL_ALWAYS_SOFTWARE>", one "message <when>|<caption>|<text>" per box
// (when: "during-show" when it opened before the window's show had returned), then "alive" once
// the window has run for a while, and leaves.
int runEditor(QApplication& app, char** argv) {
    bool shown = false;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        std::printf("message %s|%s|%s\n", shown ? "after-show" : "during-show",
                    oneLine(box->windowTitle()).constData(), oneLine(box->text()).constData());
        std::fflush(stdout);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    answer.start();

    const std::unique_ptr<MainWindow> window = startEditor(app, argv, 0);
    shown = true;
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    std::printf("software %s\n", software ? software : "unset");
    std::fflush(stdout);
    // The idle passes and the view's ticks run for a while without a device, and a resize.
    MainWindow& w = *window;
    QTimer::singleShot(2000, &w, [&w] {
        w.runIdlePass();
        w.resize(w.width() - 40, w.height() - 30);
        QTimer::singleShot(500, &w, [&w] {
            std::printf("alive\n");
            std::fflush(stdout);
            w.close();
        });
    });
    return QApplication::exec();
}

}  // namespace

class DeviceStartTest : public QObject {
    Q_OBJECT
  private slots:
    void oldOpenGlRetriesInSoftwareThenGoesOnWithoutADevice_data();
    void oldOpenGlRetriesInSoftwareThenGoesOnWithoutADevice();
};

void DeviceStartTest::oldOpenGlRetriesInSoftwareThenGoesOnWithoutADevice_data() {
    QTest::addColumn<QString>("glVersion");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("OpenGL 3.1: one retry, then the message after the show")
        << "3.1"
        << QStringList{"software 1",
                       "message after-show|Initialisation error|Could not find any compatible "
                       "Direct3D\\ndevices.\\n\\nThis sample will now exit.",
                       "alive"};
    QTest::newRow("usable OpenGL: no retry and no message")
        << "" << QStringList{"software unset", "alive"};
}

void DeviceStartTest::oldOpenGlRetriesInSoftwareThenGoesOnWithoutADevice() {
    QFETCH(QString, glVersion);
    QFETCH(QStringList, expected);
    QTemporaryDir home;
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LIBGL_ALWAYS_SOFTWARE");
    env.remove("MESA_GL_VERSION_OVERRIDE");
    if (!glVersion.isEmpty())
        env.insert("MESA_GL_VERSION_OVERRIDE", glVersion);
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_STATE_HOME", home.filePath("state"));
    env.insert(kChildVariable, "1");
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QCoreApplication::applicationFilePath(), {"--data", KINEMOR_BIN_DIR});
    QVERIFY(editor.waitForStarted());
    QVERIFY2(editor.waitForFinished(60000), "the editor did not leave");
    const QStringList seen =
        QString::fromUtf8(editor.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 0);
    QCOMPARE(seen, expected);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIntValue(kChildVariable) == 1)
        return runEditor(app, argv);
    DeviceStartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DeviceStartTest.moc"
