/*
 * Drives the Sequencing page of a real main window the way a user would and checks that the page's
 * widgets and the sequencer's nodes agree. A test starts a ShellHarness of its own, shows the
 * page, then clicks buttons, picks kinds and types values, and reads the result both from the tree
 * widget and from the CommandNode behind it. No dialog waits for a person: file names are queued
 * in the harness's prompts before the button that asks for them is clicked, and messages are
 * recorded there for the test to compare. Time moves only where a test calls AdvanceTime or
 * runIdlePass itself.
 */
#include <QtTest>

#include "ShellHarness.h"
#include "sequencer/CommandNode.h"
#include "ui/shell/SequencingPage.h"

using namespace kinemor;
using kinemor::testing::ShellHarness;

namespace {

// Keeps the list's own order, so a comparison with the result checks the order of the entries as
// well as which are there.
QStringList texts(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Picks by text because the entries, and so their indexes, change with the kind of the selected
// node. A failed QVERIFY2 here returns from this helper only; the test is marked failed but its
// next lines still run, with the kind unchanged.
void chooseKind(SequencingPage& page, const char* kind) {
    const int i = page.kindList()->findText(kind);
    QVERIFY2(i >= 0, kind);
    page.kindList()->setCurrentIndex(i);
}

// Sends the focus event straight to the edit, so the value is committed without the edit holding
// the focus or the window being active, which a test run cannot count on.
void leaveEdit(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

}  // namespace

class SequencingPageTest : public QObject {
    Q_OBJECT
  private slots:
    void freshPageShowsTheRootSelected();
    void newNodesAndTheirKindFamilies();
    void loopCountsAreCheckedWhenTheEditIsLeft();
    void enterCommitsALoopValueOfTenDigits();
    void actionListsFollowTheTree();
    void firstActionInTheBothTreeFiltersTheSecondList();
    void runShowsStructureErrorsAndSelectsTheBadNode();
    void runAndHaltMoveTheTitle();
    void spaceNeverPressesRun();
    void writeAndLoadAStateFile();
    void treesAreKeptApart();
    void anActionTheDataLacksIsShownMissingAndWrittenBack();
};

void SequencingPageTest::freshPageShowsTheRootSelected() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    // The root is not an item of the tree widget: the widget is empty while node 1, the root, is
    // selected.
    QCOMPARE(page.tree()->topLevelItemCount(), 0);
    QVERIFY(page.selectedNode() && page.selectedNode()->id == 1);
    QVERIFY(page.addChildButton()->isEnabled());
    // The root can take children, but it can have no sibling and cannot be deleted.
    QVERIFY(!page.addButton()->isEnabled());
    QVERIFY(!page.deleteButton()->isEnabled());
    QVERIFY(!page.kindList()->isVisible());
    QVERIFY(page.treeButton(0)->isChecked());
}

void SequencingPageTest::newNodesAndTheirKindFamilies() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    page.addChildButton()->click();
    QCOMPARE(page.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* item = page.tree()->currentItem();
    QVERIFY(item);
    QCOMPARE(item->text(0), QString("Unset"));
    QVERIFY(!page.addChildButton()->isEnabled());
    QVERIFY(page.addButton()->isEnabled());
    // An Unset node may still become anything, so all six kinds are offered.
    QCOMPARE(texts(page.kindList()),
             (QStringList{"Action", "Loop*n", "Random loop", "Random select", "Unset", "Wait"}));
    chooseKind(page, "Loop*n");
    // The item fetched before the change is read again here: a change of kind relabels the item in
    // place. 5 is the count a new loop starts with.
    QCOMPARE(item->text(0), QString("Loop *5"));
    // Once it is a loop, the node is offered only the kinds that, like it, hold children; Wait
    // below is offered just Action and itself.
    QCOMPARE(texts(page.kindList()), (QStringList{"Loop*n", "Random loop", "Random select"}));
    QVERIFY(page.countEdit()->isVisible());
    QCOMPARE(page.countEdit()->text(), QString("5"));
    QVERIFY(page.loopCountLabel()->isVisible());
    QVERIFY(!page.minimumEdit()->isVisible());

    chooseKind(page, "Random loop");
    QVERIFY(page.minimumEdit()->isVisible() && page.andLabel()->isVisible() &&
            page.randomLabel()->isVisible());
    QVERIFY(!page.loopCountLabel()->isVisible());

    // A child of the loop, and a sibling after it.
    page.addChildButton()->click();
    QCOMPARE(item->childCount(), 1);
    // The new child becomes the current item, so the next choice of kind applies to it and not to
    // the loop.
    QCOMPARE(page.tree()->currentItem(), item->child(0));
    chooseKind(page, "Wait");
    QCOMPARE(texts(page.kindList()), (QStringList{"Action", "Wait"}));
    page.addButton()->click();
    QCOMPARE(item->childCount(), 2);
    // Deletes the sibling just added, which is the selected node; the Wait before it stays and the
    // selection falls back to the root.
    page.deleteButton()->click();
    // Fetched from the tree again, so the check does not rely on the earlier item pointer
    // outliving the deletion.
    QCOMPARE(page.tree()->topLevelItem(0)->childCount(), 1);
    QCOMPARE(page.selectedNode()->id, 1);
}

void SequencingPageTest::loopCountsAreCheckedWhenTheEditIsLeft() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    page.addChildButton()->click();
    chooseKind(page, "Loop*n");
    // Held through the whole test, also across the change to Random loop below: the node changes
    // kind in place.
    CommandNode* loop = page.selectedNode();
    leaveEdit(page.countEdit(), "-3");
    QCOMPARE(h.prompts.messages().size(), std::size_t{1});
    QCOMPARE(h.prompts.messages()[0].text, std::string("Loopcount must be positive"));
    QCOMPARE(h.prompts.messages()[0].caption, std::string("Value error"));
    // The refused -3 must not reach the node, which keeps its starting count of 5.
    QCOMPARE(loop->high, 5);
    leaveEdit(page.countEdit(), "7");
    QCOMPARE(loop->high, 7);
    QCOMPARE(page.tree()->currentItem()->text(0), QString::fromStdString(loop->label));
    QVERIFY(page.tree()->currentItem()->text(0).contains('7'));

    chooseKind(page, "Random loop");
    // In a Random loop the minimum edit sets low and the count edit sets high, where a plain loop
    // uses high alone.
    leaveEdit(page.minimumEdit(), "2");
    leaveEdit(page.countEdit(), "9");
    QCOMPARE(loop->low, 2);
    QCOMPARE(loop->high, 9);
    QCOMPARE(page.tree()->currentItem()->text(0), QString::fromStdString(loop->label));
    leaveEdit(page.minimumEdit(), "-1");
    QCOMPARE(h.prompts.messages().size(), std::size_t{2});
    // The second message belongs to the minimum edit: -1 is refused and low stays at 2.
    QCOMPARE(loop->low, 2);
}

void SequencingPageTest::enterCommitsALoopValueOfTenDigits() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    page.addChildButton()->click();
    chooseKind(page, "Random loop");
    CommandNode* loop = page.selectedNode();
    // One value typed into one edit, with the low and high the node must hold once Enter is
    // pressed.
    struct Case {
        QLineEdit* edit;
        const char* typed;
        int low, high;
    };
    // The rows build on each other, starting from a low of 1: 12 gives 1 to 12, then 3 gives 3 to
    // 12. The maximum goes up to 2147483647, the largest 32-bit int, before the minimum becomes
    // 1000000000, so low does not pass high at any step.
    const Case cases[] = {
        {page.countEdit(), "12", 1, 12},
        {page.minimumEdit(), "3", 3, 12},
        {page.countEdit(), "2147483647", 3, 2147483647},
        {page.minimumEdit(), "1000000000", 1000000000, 2147483647},
    };
    for (const Case& c : cases) {
        c.edit->clear();
        // Typed key by key, so a length limit or validator on the edit would drop digits as it
        // does for a user; the next check sees that all ten arrived.
        QTest::keyClicks(c.edit, c.typed);
        QCOMPARE(c.edit->text(), QString(c.typed));
        QTest::keyClick(c.edit, Qt::Key_Return);
        QCOMPARE(loop->low, c.low);
        QCOMPARE(loop->high, c.high);
        QCOMPARE(page.tree()->currentItem()->text(0), QString::fromStdString(loop->label));
    }
    QVERIFY(h.prompts.messages().empty());
    // Enter on a negative value shows the message as leaving the edit does.
    page.countEdit()->setText("-1");
    // Key_Enter is the key of the number pad, Key_Return above the main one; both must commit.
    QTest::keyClick(page.countEdit(), Qt::Key_Enter);
    QCOMPARE(h.prompts.messages().size(), std::size_t{1});
    QCOMPARE(h.prompts.messages()[0].text, std::string("Loopcount must be positive"));
    QCOMPARE(loop->high, 2147483647);

    // The widest 32-bit value shows whole in both edits.
    for (QLineEdit* edit : {page.countEdit(), page.minimumEdit()}) {
        // What is left of the width after the frame on both sides and 4 more pixels must hold the
        // text. The minus sign makes the lowest value a character longer than the highest.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        QVERIFY(edit->width() - 2 * frame - 4 >=
                edit->fontMetrics().horizontalAdvance("-2147483648"));
    }
}

void SequencingPageTest::actionListsFollowTheTree() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    // What the page shows for an Action in one tree: which figure's label stands at the first
    // list, and whether the second list is there.
    struct Row {
        int tree;
        bool sim1Label, sim2Label, second;
    };
    // Tree 0 belongs to the first figure, tree 1 to the second and tree 2 to both. In tree 2 the
    // second figure is named by the second list's own label, so the first list keeps the first
    // figure's.
    const Row rows[] = {{0, true, false, false}, {1, false, true, false}, {2, true, false, true}};
    for (const Row& r : rows) {
        page.treeButton(r.tree)->click();
        page.addChildButton()->click();
        chooseKind(page, "Action");
        // Names the tree in a failure message, since the same lines run for all three rows.
        const QString at = QString("tree %1").arg(r.tree);
        QVERIFY2(page.firstActionList()->isVisible(), qPrintable(at));
        QVERIFY2(page.firstActionLabel(0)->isVisible() == r.sim1Label, qPrintable(at));
        QVERIFY2(page.firstActionLabel(1)->isVisible() == r.sim2Label, qPrintable(at));
        QVERIFY2(page.secondActionList()->isVisible() == r.second, qPrintable(at));
        QVERIFY2(page.secondActionLabel()->isVisible() == r.second, qPrintable(at));
        // An Action takes no children, unlike a loop.
        QVERIFY2(!page.addChildButton()->isEnabled(), qPrintable(at));
    }
    // In the Both tree a new Action names "<Edit>" for both figures.
    const QString label = page.tree()->currentItem()->text(0);
    QCOMPARE(label.count("<Edit>"), 2);
    QVERIFY(label.contains(':'));
}

void SequencingPageTest::firstActionInTheBothTreeFiltersTheSecondList() {
    ShellHarness h;
    h.start();
    // The Character page's lists scan GameData, the animations with it.
    h.showPage(ControlPanel::kCharacterPage);
    const AnimationCatalog& catalog = h.scene().animationCatalog;
    QVERIFY(catalog.count() > 0);
    // A figure with an animation of its own is offered "<Edit>".
    h.scene().characters[0].animation.newAnimation(h.scene().poseLibrary, 0, 0, 30);
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    page.treeButton(2)->click();
    page.addChildButton()->click();
    chooseKind(page, "Action");
    QComboBox* first = page.firstActionList();
    QVERIFY(texts(first).contains("<Edit>"));
    // The whole catalog and the one extra "<Edit>" entry.
    QCOMPARE(first->count(), catalog.count() + 1);
    // Must differ from the current index: setCurrentIndex signals nothing when the index stays the
    // same, and the node would not be told. With 0 current it picks 1, otherwise 0.
    const int pick = first->currentIndex() == 0 ? 1 : 0;
    first->setCurrentIndex(pick);
    // The item data, not the row, is the index into the catalog; the two need not match.
    const int chosen = first->itemData(pick).toInt();
    QCOMPARE(page.selectedNode()->low, chosen);
    const int frames = catalog.framesOf(chosen);
    QComboBox* second = page.secondActionList();
    QVERIFY(second->count() > 0);
    for (int i = 0; i < second->count(); ++i) {
        // A negative value is no catalog entry and has no frame count to compare.
        const int entry = second->itemData(i).toInt();
        if (entry >= 0)
            QCOMPARE(catalog.framesOf(entry), frames);
    }
    QCOMPARE(page.tree()->currentItem()->text(0),
             QString::fromStdString(page.selectedNode()->label));
}

void SequencingPageTest::runShowsStructureErrorsAndSelectsTheBadNode() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    page.addChildButton()->click();
    chooseKind(page, "Wait");
    page.addButton()->click();  // an Unset sibling
    CommandNode* unset = page.selectedNode();
    // Moves the selection off the Unset node, so that finding it selected afterwards can only be
    // the work of Run.
    page.tree()->setCurrentItem(page.tree()->topLevelItem(0));
    QVERIFY(page.selectedNode() != unset);
    page.runButton()->click();
    const auto messages = h.prompts.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].text, std::string("Unset node\n\nChange to command"));
    QCOMPARE(messages[0].caption, std::string("Structure error"));
    QCOMPARE(page.selectedNode(), unset);
    QCOMPARE(page.tree()->currentItem(), page.tree()->topLevelItem(1));
    // The check comes before the start: a tree with a bad node does not run at all.
    QVERIFY(!h.scene().sequencer.running());
}

void SequencingPageTest::runAndHaltMoveTheTitle() {
    ShellHarness h;
    MainWindow& w = h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    page.addChildButton()->click();
    chooseKind(page, "Wait");
    page.runButton()->click();
    QVERIFY(h.prompts.messages().empty());
    QVERIFY(h.scene().sequencer.running());
    // The title is looked at only after an idle pass, here and again after Halt.
    w.runIdlePass();
    QCOMPARE(w.windowTitle(), QString("Running animation sequence"));
    page.haltButton()->click();
    w.runIdlePass();
    QCOMPARE(w.windowTitle(), QString("Kinemor v6.3"));
}

void SequencingPageTest::spaceNeverPressesRun() {
    ShellHarness h;
    MainWindow& w = h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    // A loop whose action plays on: Step stays disabled, so the space bar reaches the button.
    page.addChildButton()->click();
    chooseKind(page, "Loop*n");
    CommandNode* loop = page.selectedNode();
    page.addChildButton()->click();
    chooseKind(page, "Action");
    page.runButton()->click();
    QVERIFY(h.scene().sequencer.running());
    // Moves the run into the loop, so that its remaining count has dropped below the 5 it began
    // with. A restart would then show as a changed count.
    h.scene().AdvanceTime();
    h.scene().AdvanceTime();
    w.runIdlePass();
    QVERIFY(!h.scene().sequencer.AwaitingStep());
    const int passesLeft = loop->remaining;
    QVERIFY(passesLeft < 5);

    // Counts the clicks the button reports, whatever the page makes of them.
    QSignalSpy pressed(page.runButton(), &QPushButton::clicked);
    page.runButton()->setFocus();
    QTest::keyClick(page.runButton(), Qt::Key_Space);
    QTest::keyPress(page.runButton(), Qt::Key_Space);
    QTest::keyRelease(page.runButton(), Qt::Key_Space);
    QCOMPARE(pressed.count(), 0);
    // A space bar that pressed without releasing would leave the button down with no click
    // counted.
    QVERIFY(!page.runButton()->isDown());
    // The run was not started again: the loop kept its count.
    QCOMPARE(loop->remaining, passesLeft);
    QVERIFY(h.scene().sequencer.running());
    // Enter still presses it from the keyboard.
    QTest::keyClick(page.runButton(), Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
}

void SequencingPageTest::writeAndLoadAStateFile() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    page.addChildButton()->click();
    chooseKind(page, "Loop*n");
    page.addChildButton()->click();
    chooseKind(page, "Wait");

    // A folder that does not exist cannot take the file.
    h.prompts.saveAnswers.push_back(
        std::filesystem::path(h.folder.filePath("none/x.kms").toStdString()));
    // The first answer lies in a folder nobody made, so this write fails and shows the message.
    page.writeButton()->click();
    QCOMPARE(h.prompts.messages().size(), std::size_t{1});
    QCOMPARE(h.prompts.messages()[0].text, std::string("Failed to write state file"));
    QCOMPARE(h.prompts.fileRequests.at(0).defaultExtension, std::string("kms"));

    const std::filesystem::path file = h.folder.filePath("trees.kms").toStdString();
    h.prompts.saveAnswers.push_back(file);
    page.writeButton()->click();
    // Still the one message of the failed write: a successful write shows none.
    QCOMPARE(h.prompts.messages().size(), std::size_t{1});

    // A second window with its own scene, so the tree checked below can have come only from the
    // file.
    ShellHarness other;
    other.start();
    other.showPage(ControlPanel::kSequencingPage);
    SequencingPage& loaded = *other.panel().sequencingPage();
    other.prompts.openAnswers.push_back(file);
    loaded.loadButton()->click();
    QVERIFY(other.prompts.messages().empty());
    QCOMPARE(loaded.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* loop = loaded.tree()->topLevelItem(0);
    QCOMPARE(loop->text(0), QString("Loop *5"));
    QCOMPARE(loop->childCount(), 1);
    QCOMPARE(loop->child(0)->text(0), page.tree()->topLevelItem(0)->child(0)->text(0));
    // Loading selects the root, although the Wait was selected when the file was written.
    QCOMPARE(loaded.selectedNode()->id, 1);
}

void SequencingPageTest::treesAreKeptApart() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    page.addChildButton()->click();
    page.treeButton(1)->click();
    // The sequencer itself switches trees, not just the page.
    QCOMPARE(h.scene().sequencer.selected(), 1);
    QCOMPARE(page.tree()->topLevelItemCount(), 0);
    page.treeButton(0)->click();
    // The child added before the switch is still there, and the other tree did not gain it.
    QCOMPARE(page.tree()->topLevelItemCount(), 1);
}

void SequencingPageTest::anActionTheDataLacksIsShownMissingAndWrittenBack() {
    ShellHarness h;
    h.start();
    h.showPage(ControlPanel::kSequencingPage);
    SequencingPage& page = *h.panel().sequencingPage();
    const std::filesystem::path file = h.folder.filePath("other.kms").toStdString();
    {
        // The block ends before the file is loaded, which closes it and puts its bytes on disk.
        QFile out(QString::fromStdString(file.string()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The first tree has one action under its root, named on the "A" line; the other two trees
        // have no nodes listed. Lines end in CRLF, as in the files the page writes.
        out.write(
            "KinemorKMS 1\r\n|Start\r\nN 0 0 0 1 0 0\r\nN 4 1 0 2 0 -2\r\n"
            "A from-elsewhere\r\n|End\r\n|Start\r\n|End\r\n|Start\r\n|End\r\n"
            "Selected 0\r\nf 0 1 0 1 0\r\nf - end\r\nf 1 0 1 1 0\r\nf - end\r\n");
    }
    h.prompts.openAnswers.push_back(file);
    page.loadButton()->click();
    QCOMPARE(h.prompts.messages().size(), std::size_t{1});
    QCOMPARE(h.prompts.messages()[0].text,
             std::string("Actions not in the animation folder (kept as missing):\nfrom-elsewhere"));
    QTreeWidgetItem* item = page.tree()->topLevelItem(0);
    QVERIFY(item);
    QCOMPARE(item->text(0), QString("from-elsewhere (missing)"));

    // Selected, the node shows none of the list's entries, and keeps its name.
    page.tree()->setCurrentItem(item);
    QVERIFY(page.firstActionList()->isVisible());
    // No entry is current: showing the first one instead would suggest an action the node does not
    // have.
    QCOMPARE(page.firstActionList()->currentIndex(), -1);
    // Gives the page a pass to react in, to show that the empty choice is not written back over
    // the node's name.
    h.window->runIdlePass();
    const CommandNode* node = h.scene().sequencer.FindNode(2);
    QVERIFY(node);
    QCOMPARE(node->actionName1, std::optional<std::string>("from-elsewhere"));
    const std::filesystem::path back = h.folder.filePath("back.kms").toStdString();
    h.prompts.saveAnswers.push_back(back);
    page.writeButton()->click();
    QFile written(QString::fromStdString(back.string()));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The missing action goes out under its plain name, without the "(missing)" that the tree
    // shows.
    QVERIFY(written.readAll().contains("A from-elsewhere\r\n"));

    // Choosing an action of the data replaces it.
    const int bow = page.firstActionList()->findText("demo-bow");
    QVERIFY(bow >= 0);
    // Going from no entry to a real one is a change of index, so the page hears of it and gives
    // the node the new name.
    page.firstActionList()->setCurrentIndex(bow);
    QCOMPARE(item->text(0), QString("demo-bow"));
    QCOMPARE(h.scene().sequencer.FindNode(2)->actionName1, std::optional<std::string>("demo-bow"));
}

// Supplies the main function with the QApplication that widgets need. The include after it is
// required because a Q_OBJECT class declared in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(SequencingPageTest)
#include "SequencingPageTest.moc"
