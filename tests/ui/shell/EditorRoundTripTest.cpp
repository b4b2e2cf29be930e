// The whole way from a pose to a captured skill, driven through the editor's menus in a real
// window on the demo data: a pose library of two poses, a 40-frame animation between them, a
// keyframe added, the animation converted to per-frame data, saved as a game skill, loaded back
// with "&Load CFP Animation" and captured frame by frame.
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cmath>

#include "ShellHarness.h"
#include "ui/shell/EditorMenus.h"

using namespace kinemor;
using kinemor::testing::ShellHarness;

namespace {

constexpr int kNewPoseLibrary = 11800;
constexpr int kSavePoseLibraryAs = 11803;
constexpr int kSelectPose = 11804;
constexpr int kSavePoseToLibrary = 11805;
constexpr int kConvertToCfp = 12803;
constexpr int kNewTranslation = 12805;
constexpr int kAddKeyframe = 12806;
constexpr int kLoadCfp = 13800;
constexpr int kSaveCfpAs = 13802;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class EditorRoundTripTest : public QObject {
    Q_OBJECT
  private slots:
    void poseToCapturedSkillThroughTheMenus();

  private:
    // Picks a menu item as the user would: it must be enabled once the window has caught up.
    bool pick(ShellHarness& h, int id) {
        h.window->runIdlePass();
        QAction* action = h.window->commandAction(id);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        h.window->runIdlePass();
        return true;
    }
};

void EditorRoundTripTest::poseToCapturedSkillThroughTheMenus() {
    ShellHarness h;
    h.start();
    QTemporaryDir user;
    const QDir dir(user.path());
    auto at = [&](const char* name) { return dir.filePath(name).toStdString(); };
    KeyframeAnimation& animation = h.scene().current().animation;
    // The view dresses the figures a few frames after it starts; pictures before show none.
    QVERIFY(QTest::qWaitFor(
        [&] {
            h.window->runIdlePass();
            return h.scene().current().parts[kBodySlot]->loaded;
        },
        20000));

    // A library of the default pose and one made by moving a joint's sliders.
    QVERIFY(pick(h, kNewPoseLibrary));
    h.scene().moveJointSlider(JointAxis::First, 90);
    h.scene().moveJointSlider(JointAxis::Second, 20);
    h.prompts.selectPoseAnswers.push_back(SelectPoseResult{"Reach", 0, "", -1});
    QVERIFY(pick(h, kSavePoseToLibrary));
    QCOMPARE(h.scene().poseLibrary.findPose("Reach", 0) >= 0, true);
    h.prompts.saveAnswers.push_back(at("two.psl"));
    QVERIFY(pick(h, kSavePoseLibraryAs));
    QVERIFY(QFile::exists(dir.filePath("two.psl")));
    QVERIFY(!h.scene().poseLibrary.isModified());

    // 40 frames from the default pose to the new one (keys at 0, 20 and 39), and a key that
    // returns to the default pose at frame 30.
    h.prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{40, "Default", "Reach"});
    QVERIFY(pick(h, kNewTranslation));
    QCOMPARE(animation.mode(), AnimationMode::Keyframed);
    QCOMPARE(animation.totalFrames(), 40);
    QCOMPARE(animation.poses().size(), 3);
    h.prompts.addKeyFrameAnswers.push_back(AddKeyFrameResult{30, true, "Default", ""});
    QVERIFY(pick(h, kAddKeyframe));
    QCOMPARE(animation.poses().size(), 4);
    QCOMPARE(animation.poses().get(2)->time, 30);
    QCOMPARE(animation.poses().get(2)->joints, animation.poses().get(0)->joints);

    // Converting asks about the unsaved keys first; No goes on without saving them.
    QVERIFY(pick(h, kConvertToCfp));
    QCOMPARE(animation.mode(), AnimationMode::PerFrame);
    QCOMPARE(animation.poses().size(), 40);
    const PoseList converted = animation.poses();

    h.prompts.saveAnswers.push_back(at("reach.cmx"));
    QVERIFY(pick(h, kSaveCfpAs));
    QVERIFY(QFile::exists(dir.filePath("reach.cmx")));
    QVERIFY(fileBytes(dir.filePath("xskill-reach.cfp")).size() > 0);
    QVERIFY(animation.saved());

    // Back to a still figure, then the saved skill again from its files.
    h.prompts.selectPoseAnswers.push_back(SelectPoseResult{"Default", 0, "", -1});
    QVERIFY(pick(h, kSelectPose));
    QCOMPARE(animation.mode(), AnimationMode::Static);
    h.prompts.openAnswers.push_back(at("reach.cmx"));
    QVERIFY(pick(h, kLoadCfp));
    QCOMPARE(animation.mode(), AnimationMode::PerFrame);
    QCOMPARE(animation.poses().size(), 40);
    // The skill stores its values compressed: the frames come back close to what was saved.
    float largest = 0.0f;
    for (int f = 0; f < 40; ++f) {
        const Pose& saved = *converted.get(f);
        const Pose& loaded = *animation.poses().get(f);
        for (std::size_t j = 0; j < saved.joints.size(); ++j) {
            largest = std::max({largest, std::fabs(saved.joints[j].x - loaded.joints[j].x),
                                std::fabs(saved.joints[j].y - loaded.joints[j].y),
                                std::fabs(saved.joints[j].z - loaded.joints[j].z),
                                std::fabs(saved.joints[j].w - loaded.joints[j].w)});
        }
    }
    QVERIFY2(largest < 0.02f, qPrintable(QString::number(largest)));
    // Frame 30 holds the default pose again, the last frame the new pose.
    QVERIFY(animation.poses().get(39)->joints != animation.poses().get(30)->joints);

    // A capture of an animation writes one numbered picture per frame.
    h.prompts.saveAnswers.push_back(at("shot.bmp"));
    QVERIFY(pick(h, command::kCaptureFull));
    QVERIFY(QTest::qWaitFor(
        [&] {
            h.window->runIdlePass();
            return QFile::exists(dir.filePath("shot0039.bmp"));
        },
        60000));
    QVERIFY(!QFile::exists(dir.filePath("shot.bmp")));
    const QByteArray first = fileBytes(dir.filePath("shot0000.bmp"));
    QVERIFY(first.startsWith("BM"));
    QCOMPARE(fileBytes(dir.filePath("shot0039.bmp")).size(), first.size());
    int different = 0;
    for (int f = 1; f < 40; ++f) {
        const QString name = QString("shot%1.bmp").arg(f, 4, 10, QChar('0'));
        if (fileBytes(dir.filePath(name)) != first)
            ++different;
    }
    // The figure moves between the pictures (frame 30 shows the first frame's pose again).
    QVERIFY2(different >= 30, qPrintable(QString::number(different)));

    // Nothing but the convert question was shown on the way.
    QCOMPARE(h.prompts.shown.size(), std::size_t{1});
    QVERIFY(h.prompts.shown[0].question);
}

QTEST_MAIN(EditorRoundTripTest)
#include "EditorRoundTripTest.moc"
