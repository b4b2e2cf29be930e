// The dialogs that pick from lists: pose library, joint subset, name, mesh, skill, and About.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "PromptsTestSupport.h"
#include "ui/prompts/AboutBox.h"
#include "ui/prompts/ChangePropDialog.h"
#include "ui/prompts/InputNameDialog.h"
#include "ui/prompts/SelectPoseDialog.h"
#include "ui/prompts/SelectSkillDialog.h"
#include "ui/prompts/SelectSubsetDialog.h"

using kinemor::SelectPoseRequest;
using kinemor::SelectPoseResult;
using kinemor::testing::ScriptedPrompts;
using Texts = std::vector<std::string>;
namespace ui = kinemor::ui;
namespace uitest = kinemor::uitest;

namespace {

// Drives the list dialogs as a user would and compares what they return. A test fills a request,
// builds a dialog from it, finds the widgets by object name, sends keys and clicks or sets a
// combo, then reads result() for how the dialog closed and chosen() (name() for the name dialog)
// for what was picked. Where a dialog takes a ScriptedPrompts, that object answers the nested
// questions and records the messages, so a click returns with nobody there to answer. Dialogs that
// get input events are shown first through showActive or showReady; the others are read unshown.
QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The shared starting point of the pose tests: three poses with the last one current, and two
// subsets with an index past their end, so a dialog built from it has to fall back to subset 1,
// Arms. Both lists are in sorted order, which the insertion checks rely on: Cat lands at 1 between
// Bow and Default, Spine at 2 after Arms.
SelectPoseRequest poseRequest(bool applyMode) {
    SelectPoseRequest request;
    request.applyMode = applyMode;
    request.poseNames = {"Bow", "Default", "Wave"};
    request.subsetNames = {"All", "Arms"};
    request.poseIndex = 2;
    request.subsetIndex = 7;  // limited to the list
    request.jointNames = {"root   - translate", "pelvis - translate", "ROOT"};
    return request;
}

}  // namespace

// Qt Test runs the private slots one after another; a slot ending in _data fills the table for the
// slot of the same name and is not a test itself. QCOMPARE and QVERIFY return from the slot at a
// mismatch, so later lines may rely on earlier ones having held.
class ListDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void selectPoseModes() {
        ScriptedPrompts prompts;
        for (const bool apply : {true, false}) {
            ui::SelectPoseDialog dialog(poseRequest(apply), prompts);
            QCOMPARE(dialog.windowTitle(), QString("Access Pose Library"));
            auto* poses = dialog.findChild<QComboBox*>("poses");
            auto* subsets = dialog.findChild<QComboBox*>("subsets");
            QCOMPARE(items(poses), (QStringList{"Bow", "Default", "Wave"}));
            QCOMPARE(poses->currentIndex(), 2);
            QCOMPARE(subsets->currentIndex(), 1);
            QCOMPARE(subsets->isEnabled(), apply);
            QCOMPARE(dialog.findChild<QPushButton*>("addPose")->isEnabled(), !apply);
            QCOMPARE(dialog.findChild<QPushButton*>("addSubset")->isEnabled(), apply);
            // Without apply mode the result leaves the subset out, as an empty name and -1,
            // although the disabled combo still stands at 1 as checked above.
            const SelectPoseResult expected = apply ? SelectPoseResult{"Wave", 2, "Arms", 1}
                                                    : SelectPoseResult{"Wave", 2, "", -1};
            QCOMPARE(dialog.chosen(), std::optional(expected));
        }
    }

    // New pose names are compared with the list without regard to case.
    void addPoseName() {
        ScriptedPrompts prompts;
        // One click uses up all three answers, because the dialog asks again after a refusal: wave
        // clashes with Wave, two blanks count as no name, and Cat is taken. Their order is the
        // order of the two messages below.
        prompts.inputNameAnswers = {"wave", "  ", "Cat"};
        ui::SelectPoseDialog dialog(poseRequest(false), prompts);
        QVERIFY(uitest::showActive(dialog));
        QTest::mouseClick(dialog.findChild<QPushButton*>("addPose"), Qt::LeftButton);
        QCOMPARE(uitest::messageTexts(prompts), (Texts{"Name not unique / Add Pose to Library",
                                                       "No name supplied / Add Pose to Library"}));
        auto* poses = dialog.findChild<QComboBox*>("poses");
        QCOMPARE(items(poses), (QStringList{"Bow", "Cat", "Default", "Wave"}));
        QCOMPARE(poses->currentIndex(), 1);
        // Adding made Cat current, so Enter accepts it without another choice, with its index in
        // the grown list.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosen(), std::optional(SelectPoseResult{"Cat", 1, "", -1}));
    }

    void addSubsetJoinsLibraryAtOnce() {
        ScriptedPrompts prompts;
        const std::string mask = "0111" + std::string(28, '0');
        Texts added;
        auto request = poseRequest(true);
        request.addSubset = [&added](const std::string& name, const std::string& m) {
            added.push_back(name + " " + m);
        };
        // Two clicks on the button use these in turn. The first has joints but no name, so the
        // dialog asks for one until it gets a free one: Arms is taken, Spine is accepted. The
        // second has a name but an empty mask, which means that no joint was selected, and is
        // dropped in spite of the name.
        prompts.selectSubsetAnswers = {kinemor::SubsetDefinition{"", mask},
                                       kinemor::SubsetDefinition{"Legs", ""}};
        prompts.inputNameAnswers = {"Arms", "Spine"};
        ui::SelectPoseDialog dialog(request, prompts);
        QVERIFY(uitest::showActive(dialog));
        auto* add = dialog.findChild<QPushButton*>("addSubset");
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(uitest::messageTexts(prompts),
                 (Texts{"No name provided / Subset definition error",
                        "Name is not unique / Subset definition error"}));
        // The callback has run while the dialog is still open, with the mask passed on unchanged.
        QCOMPARE(added, (Texts{"Spine " + mask}));
        auto* subsets = dialog.findChild<QComboBox*>("subsets");
        QCOMPARE(items(subsets), (QStringList{"All", "Arms", "Spine"}));
        QCOMPARE(subsets->currentIndex(), 2);

        // No joint selected: nothing added, no message.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(added.size(), size_t{1});
        QCOMPARE(prompts.messages().size(), size_t{2});
        QCOMPARE(prompts.selectSubsetRequests.at(1).jointNames, request.jointNames);

        // Cancel keeps what was added to the library.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(added.size(), size_t{1});
    }

    // With nothing to choose, OK is Cancel.
    void emptyPoseListOpensWithoutSelection() {
        ScriptedPrompts prompts;
        SelectPoseRequest request;
        request.applyMode = true;
        // Index 4 points into an empty list; the combo must end up at -1, not at some entry.
        request.poseIndex = 4;
        ui::SelectPoseDialog dialog(request, prompts);
        QVERIFY(uitest::showActive(dialog));
        QCOMPARE(dialog.findChild<QComboBox*>("poses")->currentIndex(), -1);
        QCOMPARE(dialog.chosen(), std::nullopt);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void subsetJoints() {
        kinemor::SelectSubsetRequest request{
            1, {"root   - translate", "pelvis - translate", "ROOT", "PELVIS", "SPINE"}};
        ui::SelectSubsetDialog dialog(request);
        QCOMPARE(dialog.windowTitle(), QString("Select joints required for subset"));
        QVERIFY(uitest::showActive(dialog));
        auto* joints = dialog.findChild<QListWidget*>("joints");
        QCOMPARE(joints->count(), 5);
        QVERIFY(joints->selectedItems().isEmpty());
        // With no joint selected the mask is an empty string, not a row of zeros. The add button
        // of the pose dialog depends on this to tell that there is nothing to add.
        QCOMPARE(dialog.chosen(), (kinemor::SubsetDefinition{"", ""}));

        // Each click adds a joint; a second click takes it out again.
        for (const int row : {0, 3, 4, 3}) {
            // An item view takes its mouse events on the viewport, and visualItemRect answers in
            // viewport coordinates. The list has to be shown and laid out first, or the click
            // could miss the row.
            QTest::mouseClick(joints->viewport(), Qt::LeftButton, {},
                              joints->visualItemRect(joints->item(row)).center());
        }
        QTest::keyClicks(dialog.findChild<QLineEdit*>("name"), "Top");
        // Rows 0 and 4 are left, as row 3 was clicked twice. The mask has 32 characters: position
        // 0 repeats the leading 1 of the request, and row n stands at position n + 1. Rows 0 and 4
        // therefore set positions 1 and 5, giving 110001 and 26 zeros.
        QCOMPARE(dialog.chosen(),
                 (kinemor::SubsetDefinition{"Top", "110001" + std::string(26, '0')}));
    }

    // Names keep their 8-bit bytes both ways.
    void inputNameLatin1() {
        ui::InputNameDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Input name"));
        QCOMPARE(dialog.name(), std::string());
        // The accented letter is one character in the edit and must become the single byte E9; a
        // UTF-8 conversion would give two bytes and fail the comparison.
        dialog.findChild<QLineEdit*>("name")->setText(QString::fromUtf8("Caf\u00e9 pose"));
        QCOMPARE(dialog.name(), std::string("Caf\xE9 pose"));

        // The way in: byte E9 shows as the accented letter and comes back unchanged. The second
        // list is empty, so its index 0 turns into an empty name with -1.
        ui::ChangePropDialog prop({{"hat", "x\xE9"}, {}, 1, 0});
        QCOMPARE(prop.findChild<QComboBox*>("meshes")->currentText(), QString::fromUtf8("x\u00e9"));
        QCOMPARE(prop.chosen(), (kinemor::ChangePropResult{"x\xE9", 1, "", -1}));
    }

    void changePropLists() {
        // Index 9 is cut to 2, the last of the three meshes; index 1 is within the second list and
        // stays. Changing the mesh later must leave that second choice alone.
        ui::ChangePropDialog dialog({{"apple", "Hat", "lamp"}, {"Cloth", "lamp"}, 9, 1});
        QCOMPARE(dialog.windowTitle(), QString("Add Mesh"));
        auto* meshes = dialog.findChild<QComboBox*>("meshes");
        QCOMPARE(meshes->currentIndex(), 2);
        meshes->setCurrentIndex(1);
        QCOMPARE(dialog.chosen(), (kinemor::ChangePropResult{"Hat", 1, "lamp", 1}));
    }

    // The first skill is current and selected from the start, so Enter takes it at once; keys
    // and clicks sent to the list itself move the choice, and a double click takes its row.
    void skillSelection_data() {
        // Steps separated by blanks, which skillSelection plays in order. A digit at the end of a
        // step is a zero-based row, and just the last character is read, so rows above 9 cannot be
        // named.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("chosen");  // -1: the dialog was cancelled
        QTest::newRow("Enter at once") << "enter" << 0;
        QTest::newRow("Down, Enter") << "down enter" << 1;
        QTest::newRow("End, Enter") << "end enter" << 2;
        QTest::newRow("click, OK") << "click1 ok" << 1;
        QTest::newRow("double click") << "dclick2" << 2;
        // Down has moved to row 1 first, so the expected 0 shows that a double click takes the row
        // under the mouse, not the current one.
        QTest::newRow("Down, double click") << "down dclick0" << 0;
        QTest::newRow("Down, Escape") << "down escape" << -1;
    }
    void skillSelection() {
        QFETCH(QString, how);
        QFETCH(int, chosen);
        ui::SelectSkillDialog dialog({{"walk", "run", "sit"}});
        QCOMPARE(dialog.windowTitle(), QString("Select required skill"));
        auto* skills = dialog.findChild<QListWidget*>("skills");
        QVERIFY(uitest::showReady(dialog, skills));
        QCOMPARE(skills->count(), 3);
        QCOMPARE(skills->item(0)->text(), QString("walk"));
        QCOMPARE(skills->currentRow(), 0);
        QCOMPARE(skills->selectedItems(), (QList<QListWidgetItem*>{skills->item(0)}));
        // chosen() reads the selection as it stands and does not need the dialog to have been
        // accepted.
        QCOMPARE(dialog.chosen(), std::optional(0));

        const auto rowCentre = [skills](int row) {
            return skills->visualItemRect(skills->item(row)).center();
        };
        // The steps clickN and dclickN cannot be mixed up, since dclick does not begin with click.
        // A misspelt step fails the row instead of being passed over.
        for (const QString& step : how.split(' ')) {
            if (step == "enter")
                QTest::keyClick(skills, Qt::Key_Return);
            else if (step == "down")
                QTest::keyClick(skills, Qt::Key_Down);
            else if (step == "end")
                QTest::keyClick(skills, Qt::Key_End);
            else if (step == "escape")
                QTest::keyClick(skills, Qt::Key_Escape);
            else if (step == "ok")
                QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
            else if (step.startsWith("click"))
                QTest::mouseClick(skills->viewport(), Qt::LeftButton, {},
                                  rowCentre(step.back().digitValue()));
            else if (step.startsWith("dclick"))
                uitest::doubleClick(skills->viewport(), rowCentre(step.back().digitValue()));
            else
                QFAIL("unknown step");
        }
        // Each table row ends with a step that closes the dialog, so a dialog still open means
        // that this step was ignored. After a cancel, chosen() is left unchecked.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(chosen < 0 ? QDialog::Rejected : QDialog::Accepted));
        if (chosen >= 0)
            QCOMPARE(dialog.chosen(), std::optional(chosen));
    }

    // A container without skills: nothing is selected and Enter chooses nothing.
    void emptySkillListChoosesNothing() {
        ui::SelectSkillDialog dialog(kinemor::SelectSkillRequest{});
        auto* skills = dialog.findChild<QListWidget*>("skills");
        QVERIFY(uitest::showReady(dialog, skills));
        QTest::keyClick(skills, Qt::Key_Return);
        QCOMPARE(dialog.chosen(), std::nullopt);
    }

    // The joint list opens with nothing selected (a subset holds only what the user picks), and
    // the keys work on it as on the skill list: Space adds the current joint, Enter closes with
    // those picked; a double click adds its joint once and leaves the dialog open for the name.
    void subsetJointsByKeys() {
        kinemor::SelectSubsetRequest request{
            0, {"root   - translate", "pelvis - translate", "ROOT", "PELVIS", "SPINE"}};
        ui::SelectSubsetDialog dialog(request);
        auto* joints = dialog.findChild<QListWidget*>("joints");
        QVERIFY(uitest::showReady(dialog, joints));
        QCOMPARE(joints->currentRow(), 0);  // where the keys start, not a choice
        QVERIFY(joints->selectedItems().isEmpty());
        // Down twice moves the current row from 0 to 2 without selecting anything; Space then adds
        // row 2. The double click on row 4 contains two presses, which under plain toggling would
        // add the joint and take it out again.
        QTest::keyClick(joints, Qt::Key_Down);
        QTest::keyClick(joints, Qt::Key_Down);
        QTest::keyClick(joints, Qt::Key_Space);
        uitest::doubleClick(joints->viewport(), joints->visualItemRect(joints->item(4)).center());
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(dialog.findChild<QLineEdit*>("name"), "Spine");
        // Enter on the list must close the dialog and leave the picked joints as they are.
        QTest::keyClick(joints, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto definition = dialog.chosen();
        QCOMPARE(definition.name, std::string("Spine"));
        // Position 0 repeats the request's leading 0; rows 2 and 4 stand at positions 3 and 5.
        QCOMPARE(definition.mask, "000101" + std::string(26, '0'));  // ROOT and SPINE
    }

    // The pose list is a drop-down: its current entry is the choice, and Enter on it takes it.
    void poseListEnterTakesTheCurrentPose() {
        ScriptedPrompts prompts;
        ui::SelectPoseDialog dialog(poseRequest(true), prompts);
        auto* poses = dialog.findChild<QComboBox*>("poses");
        QVERIFY(uitest::showReady(dialog, poses));
        // Up moves from pose 2, Wave, to pose 1, Default. The subset is not touched and keeps the
        // limited index 1.
        QTest::keyClick(poses, Qt::Key_Up);
        QTest::keyClick(poses, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosen(), std::optional(SelectPoseResult{"Default", 1, "Arms", 1}));
    }

    void aboutBox() {
        ui::AboutBox box;
        QCOMPARE(box.windowTitle(), QString("Kinemor-ium"));
        QCOMPARE(box.findChild<QLabel*>("version")->text(), QString("Kinemor-ium Version 6.4"));
        QVERIFY(box.findChild<QPushButton*>("ok")->isDefault());
        // findChild gives null when no child has the name, so this holds as long as the box has no
        // such button.
        QVERIFY(!box.findChild<QPushButton*>("cancel"));
    }
};

// main calls this once its QApplication exists, which widgets need. qExec returns the number of
// failed tests, and main adds that to its total.
int runListDialogsTest(int argc, char** argv) {
    ListDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ListDialogsTest.moc"
