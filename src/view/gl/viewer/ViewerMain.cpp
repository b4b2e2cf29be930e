// kinemor-viewer: the scene view alone in a window, on the GameData folder beside the program or
// in the folder --data names.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>
#include <string>

#include "commands/Execute.h"
#include "platform/Prompts.h"
#include "scene/Scene.h"
#include "view/SteadyClock.h"
#include "view/gl/GlContextFormat.h"
#include "view/gl/SceneViewWidget.h"

namespace {

// Messages in plain message boxes; the viewer asks no questions.
class ViewerPrompts final : public kinemor::Prompts {
  public:
    // Latin-1 gives each byte one character, so the conversion cannot fail on any input. The text
    // goes to stderr before the box opens, because the box blocks until it is dismissed. An icon
    // other than Error gets the warning box.
    void message(std::string_view text, std::string_view caption,
                 kinemor::PromptIcon icon) override {
        const QString t = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        const QString c =
            QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
        std::fprintf(stderr, "%s: %s\n", c.toLocal8Bit().constData(), t.toLocal8Bit().constData());
        if (icon == kinemor::PromptIcon::Error)
            QMessageBox::critical(nullptr, c, t);
        else
            QMessageBox::warning(nullptr, c, t);
    }
    // From here on each question is answered at once, with no or with an empty optional, and
    // about() does nothing, so a command that asks never waits for the user.
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    std::optional<std::filesystem::path> openFile(const kinemor::FileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> saveFile(const kinemor::FileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
    void about() override {}
    std::optional<kinemor::SelectPoseResult> selectPose(
        const kinemor::SelectPoseRequest&) override {
        return {};
    }
    std::optional<kinemor::SubsetDefinition> selectSubset(
        const kinemor::SelectSubsetRequest&) override {
        return {};
    }
    std::optional<std::string> inputName() override { return {}; }
    std::optional<kinemor::AddKeyFrameResult> addKeyFrame(
        const kinemor::AddKeyFrameRequest&) override {
        return {};
    }
    std::optional<kinemor::NewKeyFrameResult> newKeyFrame(
        const kinemor::NewKeyFrameRequest&) override {
        return {};
    }
    std::optional<kinemor::ChangePropResult> changeProp(
        const kinemor::ChangePropRequest&) override {
        return {};
    }
    std::optional<int> inputValue(const kinemor::IntValueRequest&) override { return {}; }
    std::optional<int> selectSkill(const kinemor::SelectSkillRequest&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    // The default format has to be in place before the application object and the view's window
    // create any OpenGL context.
    QSurfaceFormat::setDefaultFormat(kinemor::gl::viewSurfaceFormat());
    QApplication app(argc, argv);
    kinemor::gl::retryInSoftwareWhenNeeded(argv);
    QApplication::setApplicationName("kinemor-viewer");

    QCommandLineParser parser;
    parser.setApplicationDescription("Shows the two figures of the game data in the 3D view.");
    parser.addHelpOption();
    const QCommandLineOption data("data", "Folder that holds GameData.", "DIR");
    const QCommandLineOption arrangement(
        "arrangement", "How the figures stand: 0 two, 1 two offset, 2 Sim1, 3 Sim2, 4 facing.", "N",
        "1");
    const QCommandLineOption turntable("turntable", "0 stopped, 1 slow, 2 fast.", "N", "0");
    const QCommandLineOption stats("stats", "Show the statistics line.");
    const QCommandLineOption lights("lights", "Switch the three directional lights on.");
    const QCommandLineOption camera(
        "camera", "Camera direction and elevation in degrees, then zoom and offset.",
        "DIR,ELEV[,ZOOM,OFFSET]");
    const QCommandLineOption size("size", "Size of the view in pixels.", "WxH", "1024x768");
    parser.addOptions({data, arrangement, turntable, stats, lights, camera, size});
    // On --help or an unknown option process() ends the program itself, so the scene is neither
    // created nor loaded then.
    parser.process(app);

    // Without --data the folder is the one holding the executable, not the current working
    // directory.
    std::filesystem::path folder =
        parser.isSet(data)
            ? std::filesystem::path(parser.value(data).toLocal8Bit().toStdString())
            : std::filesystem::path(
                  QCoreApplication::applicationDirPath().toLocal8Bit().toStdString());

    // Scene, prompts and clock are declared before the view because it is handed references to
    // them: locals are destroyed in reverse order, so the view goes first, while these and the
    // application object still exist.
    kinemor::Scene scene;
    ViewerPrompts prompts;
    kinemor::SteadyClock clock;
    // A value here means the load failed. It is kept rather than acted on, since reporting it also
    // needs the view, which is created further down.
    const kinemor::Message loaded = scene.LoadSkeletons(folder);
    // toInt() gives 0 for text that is not a number, so "--arrangement abc" selects 0, not the
    // default of 1. The turntable option behaves the same way.
    kinemor::execute(scene, prompts,
                     kinemor::SetArrangement{
                         static_cast<kinemor::Arrangement>(parser.value(arrangement).toInt())});
    kinemor::execute(
        scene, prompts,
        kinemor::SetTurntable{static_cast<kinemor::Turntable>(parser.value(turntable).toInt())});
    if (parser.isSet(camera)) {
        const QStringList values = parser.value(camera).split(',');
        constexpr int kCameraDirection = static_cast<int>(kinemor::WorldValue::CameraDirection);
        // Relies on the elevation, zoom and offset values following CameraDirection directly in
        // the enumeration. "--camera 90,20" writes 90 to the direction and 20 to the one after it
        // and leaves the other two as they were; a fifth number is ignored.
        for (int i = 0; i < values.size() && i < 4; ++i)
            scene.SetWorldValue(static_cast<kinemor::WorldValue>(kCameraDirection + i),
                                values[i].toInt());
    }
    // Without the option the light flags and the ambient colour keep the values the scene already
    // has.
    if (parser.isSet(lights)) {
        using kinemor::WorldValue;
        for (const WorldValue flag :
             {WorldValue::Light1Flag, WorldValue::Light2Flag, WorldValue::Light3Flag})
            scene.SetWorldValue(flag, 1);
        // A dimmer ambient light shows the shading.
        for (const WorldValue ambient :
             {WorldValue::AmbientRed, WorldValue::AmbientGreen, WorldValue::AmbientBlue})
            scene.SetWorldValue(ambient, 90);
    }

    kinemor::gl::SceneViewWidget view(scene, clock, prompts);
    view.setWindowTitle("Kinemor view");
    const QStringList wh = parser.value(size).split('x');
    // "800x600" splits into two parts and is applied; "800" or "800x600x2" does not, and the
    // widget then keeps its own initial size rather than 1024x768. The widget's minimum of 32 by
    // 32 still holds, so "16x16" opens at 32x32.
    if (wh.size() == 2)
        view.resize(wh[0].toInt(), wh[1].toInt());
    view.sceneView().setShowStats(parser.isSet(stats));
    // A failed load does not end the program: the view is told, the scene carries the message, and
    // the window still opens. The box is modal and comes before show(), so the user dismisses it
    // before the view appears.
    if (loaded) {
        view.sceneView().setInitFailed(true);
        scene.SetMessage("Load failed - please close program");
        prompts.message(*loaded, "Initialisation failure", kinemor::PromptIcon::Warning);
    }
    view.show();
    return QApplication::exec();
}
