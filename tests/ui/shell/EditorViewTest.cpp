// The editor window's own scene view, read back as the user sees it: a joint drag shows on the
// figure at once and stays when another joint is chosen; both figures are drawn when the
// arrangement shows two.
#include <QImage>
#include <QScrollArea>
#include <QtTest>

#include "ShellHarness.h"
#include "ui/shell/CharacterPage.h"
#include "ui/shell/JointControl.h"
#include "ui/shell/SceneViewSeam.h"
#include "view/gl/SceneViewWidget.h"

using namespace kinemor;
using kinemor::testing::ShellHarness;

namespace {

gl::SceneViewWidget* glView(MainWindow& window) {
    return qobject_cast<gl::SceneViewWidget*>(window.view()->widget());
}

// Lets the editor run until the figures are dressed and the view has nothing left to draw.
bool settle(gl::SceneViewWidget* view) {
    return QTest::qWaitFor(
        [view] { return !view->sceneView().loading() && !view->sceneView().wantsFrame(); }, 20000);
}

// Columns of the picture that hold something other than the background (the corner's colour),
// gathered into groups separated by at least `gap` empty columns: one group per figure that
// stands apart from the other.
struct FigureColumns {
    int pixels = 0;
    int groups = 0;
};

FigureColumns figureColumns(const QImage& picture, int gap = 8) {
    const QRgb background = picture.pixel(0, 0);
    FigureColumns found;
    int emptyRun = gap;
    for (int x = 0; x < picture.width(); ++x) {
        int here = 0;
        for (int y = 0; y < picture.height(); ++y)
            here += picture.pixel(x, y) != background ? 1 : 0;
        found.pixels += here;
        if (here == 0) {
            ++emptyRun;
            continue;
        }
        if (emptyRun >= gap)
            ++found.groups;
        emptyRun = 0;
    }
    return found;
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

// Drags a slider's handle (at the centre, where an untouched joint slider stands) by dy pixels
// with the mouse, as the user does.
void dragHandle(QSlider* slider, int dy) {
    for (QWidget* w = slider->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(slider);
    }
    const QPoint from = slider->rect().center();
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(slider, from + QPoint(0, dy * step / 4));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(0, dy));
}

}  // namespace

class EditorViewTest : public QObject {
    Q_OBJECT
  private slots:
    void jointDragShowsAtOnceAndIsKeptWhenAnotherJointIsChosen();
    void bothFiguresAreDrawnWhenTheArrangementShowsTwo();
};

void EditorViewTest::jointDragShowsAtOnceAndIsKeptWhenAnotherJointIsChosen() {
    ShellHarness h;
    MainWindow& w = h.start();
    w.setGeometry(0, 0, 1200, 860);
    h.showPage(ControlPanel::kCharacterPage);
    gl::SceneViewWidget* view = glView(w);
    QVERIFY(view);
    JointControl& joints = *h.panel().characterPage()->jointControl();
    Character& sim1 = h.scene().characters[0];
    // An arm joint: turning it moves a good part of the figure.
    joints.jointList()->setCurrentIndex(12);
    QCOMPARE(sim1.selectedJoint, 12);
    QVERIFY(settle(view));
    const QImage before = view->grabFramebuffer();
    QVERIFY(figureColumns(before).pixels > 2000);
    const Pose stored = *sim1.animation.poses().get(0);

    QSlider* slider = joints.jointSlider(0);
    // The minimum is at the top: dragging down raises the value.
    dragHandle(slider, 40);
    QVERIFY(slider->value() > 50);
    QCOMPARE(sim1.sliderPositions[0], slider->value());
    QVERIFY(settle(view));
    const QImage dragged = view->grabFramebuffer();
    QVERIFY2(differingPixels(before, dragged) > 100, "the drag shows on the figure");
    // Until then the turn is only shown: the animation holds it as its pending edit.
    QCOMPARE(sim1.animation.editChannel(), 12 - 2);
    QVERIFY(*sim1.animation.poses().get(0) == stored);

    joints.jointList()->setCurrentIndex(5);
    QCOMPARE(sim1.selectedJoint, 5);
    QCOMPARE(sim1.animation.editChannel(), kNoChannel);
    QVERIFY2(!(*sim1.animation.poses().get(0) == stored), "the turn is now in the animation");
    QCOMPARE(sim1.sliderPositions[0], 50);
    QCOMPARE(slider->value(), 50);
    QVERIFY(settle(view));
    QCOMPARE(differingPixels(dragged, view->grabFramebuffer()), 0);
}

void EditorViewTest::bothFiguresAreDrawnWhenTheArrangementShowsTwo() {
    ShellHarness h;
    MainWindow& w = h.start();
    gl::SceneViewWidget* view = glView(w);
    QVERIFY(view);
    // Chosen at once, before the loading frames are over: both figures come up dressed.
    QVERIFY(view->sceneView().loading());
    h.panel().characterPage()->arrangementList()->setCurrentIndex(kTwoOffset);
    QCOMPARE(h.scene().arrangement, static_cast<int>(kTwoOffset));
    QVERIFY(settle(view));
    const FigureColumns two = figureColumns(view->grabFramebuffer());
    QVERIFY2(two.groups == 2, qPrintable(QString("%1 groups").arg(two.groups)));

    h.panel().characterPage()->arrangementList()->setCurrentIndex(kSim1Only);
    QVERIFY(settle(view));
    const FigureColumns one = figureColumns(view->grabFramebuffer());
    QCOMPARE(one.groups, 1);
    QVERIFY(two.pixels > one.pixels * 3 / 2);
}

QTEST_MAIN(EditorViewTest)
#include "EditorViewTest.moc"
