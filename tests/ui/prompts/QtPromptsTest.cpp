// QtPrompts with real message boxes, and the colour swatch.
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "PromptsTestSupport.h"
#include "ui/prompts/AboutBox.h"
#include "ui/prompts/ColourSwatch.h"
#include "ui/prompts/InputNameDialog.h"
#include "ui/prompts/IntValueDialog.h"
#include "ui/prompts/QtPrompts.h"
#include "ui/prompts/QtText.h"
#include "ui/prompts/SelectPoseDialog.h"

namespace ui = kinemor::ui;
namespace uitest = kinemor::uitest;

namespace {

// Filled from inside a modal call and compared after that call has returned, so the object has to
// live in the test body, not in the callback.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Reads the next message box that opens and presses one of its buttons.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton press) {
    // This arms a timer and returns, so it has to come before the call that blocks in the box. The
    // poll gives up after 300 retries at 10 ms, about 3 seconds.
    uitest::whenModal<QMessageBox>([&seen, press](QMessageBox* box) {
        // Read before the click, because the click ends the box.
        seen = {box->windowTitle(), box->text(), box->icon()};
        // The box must offer the button passed as press: button() returns null for one it lacks.
        box->button(press)->click();
    });
}

}  // namespace

// The modal calls here block until the dialog closes. A test therefore arms its answer first,
// makes the call, and compares what the callback noted once control is back.
class QtPromptsTest : public QObject {
    Q_OBJECT

  private slots:
    void messageAndQuestion() {
        ui::QtPrompts prompts;
        SeenBox seen;
        answerNextBox(seen, QMessageBox::Ok);
        prompts.message("Load failed\nsecond line", "Load KeyFrame Data",
                        kinemor::PromptIcon::Error);
        QCOMPARE(seen.title, QString("Load KeyFrame Data"));
        QCOMPARE(seen.text, QString("Load failed\nsecond line"));
        QCOMPARE(seen.icon, QMessageBox::Critical);

        // Both answers are tried so that a fixed return value would fail one of the turns; seen is
        // overwritten on each.
        for (const bool yes : {true, false}) {
            answerNextBox(seen, yes ? QMessageBox::Yes : QMessageBox::No);
            QCOMPARE(
                prompts.askYesNo("The pose library has changed\nSave changes?", "Library changed"),
                yes);
            QCOMPARE(seen.title, QString("Library changed"));
            QCOMPARE(seen.icon, QMessageBox::Question);
        }
    }

    // A refused value shows a real message box over the dialog, which stays open until a value
    // in range is given.
    void valueDialogThroughRealMessageBoxes() {
        ui::QtPrompts prompts;
        SeenBox seen;
        // The callback runs inside the modal loop of inputValue below, while the locals it refers
        // to still exist.
        uitest::whenModal<ui::IntValueDialog>([&seen](ui::IntValueDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("value");
            edit->setText("50");
            // Armed before the Return key because 50 lies outside 1..10 and keyClick does not come
            // back until the message box is closed. After that the dialog is still open and takes
            // 7.
            answerNextBox(seen, QMessageBox::Ok);
            QTest::keyClick(edit, Qt::Key_Return);
            edit->setText("7");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const auto value = prompts.inputValue({"How many frames?", 1, 10});
        QCOMPARE(seen.title, QString("Value error"));
        QCOMPARE(seen.text, QString("Outside allowed range"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(value, std::optional(7));

        // Escape gives no value at all, which the caller can tell from a number.
        uitest::whenModal<ui::IntValueDialog>(
            [](ui::IntValueDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QCOMPARE(prompts.inputValue({"How many frames?", 1, 10}), std::nullopt);

        uitest::whenModal<ui::AboutBox>(
            [](ui::AboutBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        prompts.about();
    }

    // A dialog's own questions open over it: a refused name, then the name dialog again.
    void nestedDialogsOpenOverTheirDialog() {
        ui::QtPrompts prompts;
        SeenBox seen;
        QWidget* nameOwner = nullptr;
        QWidget* poseDialog = nullptr;
        // The callbacks are armed from the outside in, each before the call that opens the next
        // dialog. The poll checks the window type, so the second InputNameDialog callback waits
        // while the message box is the active modal window.
        uitest::whenModal<ui::SelectPoseDialog>([&](ui::SelectPoseDialog* dialog) {
            poseDialog = dialog;
            uitest::whenModal<ui::InputNameDialog>([&](ui::InputNameDialog* names) {
                nameOwner = names->parentWidget();
                // DEFAULT clashes with the existing Default, so names are compared without regard
                // to case.
                names->findChild<QLineEdit*>("name")->setText("DEFAULT");
                answerNextBox(seen, QMessageBox::Ok);
                uitest::whenModal<ui::InputNameDialog>([](ui::InputNameDialog* again) {
                    again->findChild<QLineEdit*>("name")->setText("Cat");
                    again->accept();
                });
                names->accept();
            });
            dialog->findChild<QPushButton*>("addPose")->click();
            // Reached after the click has returned, that is, once the name dialogs are finished
            // and Cat has been taken.
            dialog->accept();
        });
        kinemor::SelectPoseRequest request;
        request.poseNames = {"Default", "Wave"};
        const auto chosen = prompts.selectPose(request);
        // The two pointers are compared as addresses and not followed, since the dialogs have been
        // closed by now.
        QCOMPARE(nameOwner, poseDialog);
        QCOMPARE(seen.text, QString("Name not unique"));
        QCOMPARE(seen.title, QString("Add Pose to Library"));
        QCOMPARE(chosen, std::optional(kinemor::SelectPoseResult{"Cat", 0, "", -1}));
    }

    // The default extension is added by the dialog itself; the start is the request's folder.
    void saveFileAddsTheExtension() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ui::QtPrompts prompts;
        QString shownFolder;
        QStringList filters;
        uitest::whenModal<QFileDialog>([&](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            dialog->selectFile(QStringLiteral("poses"));
            // The call is virtual, so QFileDialog's own accept() still runs.
            static_cast<QDialog*>(dialog)->accept();  // public in QDialog
        });
        // The start path ends in the pattern *.psl, yet the dialog must open in the folder before
        // it. The newline in the filter text separates two filters.
        const auto chosen = prompts.saveFile({"Save As", "Pose library (*.psl)\nAll files (*)",
                                              ".psl", folder.filePath("*.psl").toStdString()});
        QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
        QCOMPARE(filters, (QStringList{"Pose library (*.psl)", "All files (*)"}));
        QVERIFY(chosen.has_value());
        QCOMPARE(QString::fromStdString(chosen->filename().string()), QString("poses.psl"));

        uitest::whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(
            prompts.openFile({"Open", "Pose library (*.psl)", ".psl", folder.path().toStdString()}),
            std::nullopt);
    }

    void colourComponents() {
        // The model keeps red in the low byte: 0x00332211 gives red 0x11, green 0x22 and blue
        // 0x33.
        const QColor colour = ui::colourFromModel(0x00332211);
        QCOMPARE(colour.red(), 0x11);
        QCOMPARE(colour.green(), 0x22);
        QCOMPARE(colour.blue(), 0x33);
        QCOMPARE(ui::colourToModel(QColor(0x11, 0x22, 0x33)), 0x00332211u);
        QCOMPARE(ui::colourToModel(ui::colourFromModel(0x00A0B0C0)), 0x00A0B0C0u);
    }

    void swatchPaintsItsColour() {
        ui::ColourSwatch swatch;
        swatch.resize(30, 16);
        QCOMPARE(swatch.colour(), 0x00FFFFFFu);
        QCOMPARE(swatch.grab().toImage().pixelColor(15, 8), QColor(Qt::white));
        swatch.setColour(0x000000FF);  // red in the low byte
        // At 30 by 16 the points are the first, a middle and the last pixel, so the colour must
        // reach the edges without a border.
        const QImage picture = swatch.grab().toImage();
        for (const QPoint at : {QPoint(0, 0), QPoint(15, 8), QPoint(29, 15)})
            QCOMPARE(picture.pixelColor(at), QColor(255, 0, 0));
        QCOMPARE(swatch.focusPolicy(), Qt::NoFocus);
    }
};

// Needs the QApplication that main() holds. The result is the number of failed tests, which main()
// adds to its total.
int runQtPromptsTest(int argc, char** argv) {
    QtPromptsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtPromptsTest.moc"
