// The dialogs that check a typed number: "Input value", "New Key Frame" and "Add Key Frame".
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "PromptsTestSupport.h"
#include "ui/prompts/AddKeyFrameDialog.h"
#include "ui/prompts/IntValueDialog.h"
#include "ui/prompts/NewKeyFrameDialog.h"

using kinemor::testing::ScriptedPrompts;
using Texts = std::vector<std::string>;
namespace ui = kinemor::ui;
namespace uitest = kinemor::uitest;

// Types numbers into the dialogs and checks when the range check runs, what it reports and what
// the edit holds afterwards. The check has two triggers: leaving the edit queues it, so those
// tests poll with the QTRY_ macros or call settle() before they look, while Enter or OK runs it
// before closing, so the outcome can be compared at once. Messages pile up in one ScriptedPrompts,
// so expected counts grow from step to step. A dialog has to be shown active before typing, or
// there is no focus to leave.
class ValueDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void rangeProposal_data() {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("middle") << 11 << 29 << "Allowed values in range 11..29"
                                << "20";
        // A maximum below the minimum is replaced by the minimum plus one, so 8 and 5 give 8..9.
        // The proposal is the middle rounded down: (8 + 9) / 2 = 8 here, (11 + 29) / 2 = 20 in the
        // row above.
        QTest::newRow("maximum below minimum") << 8 << 5 << "Allowed values in range 8..9"
                                               << "8";
        // Equal bounds are a valid range of one value and are not widened.
        QTest::newRow("single value") << 1 << 1 << "Allowed values in range 1..1"
                                      << "1";
    }
    void rangeProposal() {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, label);
        QFETCH(QString, proposal);
        ScriptedPrompts prompts;
        ui::IntValueDialog dialog({"Move key frame to...", minimum, maximum}, prompts);
        QCOMPARE(dialog.windowTitle(), QString("Move key frame to..."));
        QCOMPARE(dialog.findChild<QLabel*>("range")->text(), label);
        QCOMPARE(dialog.findChild<QLineEdit*>("value")->text(), proposal);

        // The same row goes through the second dialog, so both must agree on the label text and on
        // the proposal. Its lists are empty here, and it must still come up with a time.
        ui::AddKeyFrameDialog addKey({minimum, maximum, 0, {}, {}, {}, {}}, prompts);
        QCOMPARE(addKey.findChild<QLabel*>("range")->text(), label);
        QCOMPARE(addKey.findChild<QLineEdit*>("time")->text(), proposal);
    }

    // Leaving the edit checks the range; a refused value takes the focus back.
    void valueCheckedWhenFocusLeaves() {
        ScriptedPrompts prompts;
        ui::IntValueDialog dialog({"How many frames?", 11, 29}, prompts);
        QVERIFY(uitest::showActive(dialog));
        auto* edit = dialog.findChild<QLineEdit*>("value");
        QVERIFY(edit->hasFocus());

        // 30 is one above the maximum. Tab moves the focus on, and the check follows from the
        // event loop, which is why the message is polled for.
        uitest::retype(edit, "30");
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(uitest::messageTexts(prompts),
                                  (Texts{"Outside allowed range / Value error"}),
                                  uitest::kStateTimeoutMs);
        // The focus returns as part of the refusal; waiting for it keeps the next step from
        // starting while it is still on its way.
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), uitest::kStateTimeoutMs);
        QCOMPARE(prompts.messages()[0].icon, kinemor::PromptIcon::Warning);

        // An empty edit reads as 0.
        uitest::retype(edit, "");
        QTest::keyClick(edit, Qt::Key_Tab);
        // The count includes the first message. 0 is below 11, so the empty edit adds the second.
        QTRY_COMPARE_WITH_TIMEOUT(prompts.messages().size(), size_t{2}, uitest::kStateTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), uitest::kStateTimeoutMs);

        // The maximum itself is accepted: the bounds belong to the range.
        uitest::retype(edit, "29");
        QTest::keyClick(edit, Qt::Key_Tab);
        // There is no change to poll for when a value is accepted. settle() lets the queued check
        // run, so that a wrong third message or a focus pulled back would show below.
        QVERIFY(uitest::settle());
        QCOMPARE(prompts.messages().size(), size_t{2});
        QVERIFY(!edit->hasFocus());
    }

    // The suites never wait for the window system to hand a window the keyboard: a dialog the
    // server will not activate at all (it refuses the focus) still gets its keys and focus-out
    // checks, as every dialog does under Xvfb when no window manager answers in time.
    void checksRunWithoutActivationByTheServer() {
        // Qt warns on every activation request for such a window; those warnings are expected.
        static QtMessageHandler previous = nullptr;
        // A handler is a plain function pointer and its lambda cannot capture, so the earlier
        // handler is kept in a static that both lambdas can reach. Texts that name the flag are
        // dropped; the rest are passed on to that handler.
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (!text.contains(QStringLiteral("WindowDoesNotAcceptFocus")))
                    previous(type, context, text);
            });
        // A failing check returns from the slot early, so the restore is tied to the scope.
        // Otherwise the filter would stay installed for the tests that follow.
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
        ScriptedPrompts prompts;
        ui::IntValueDialog dialog({"How many frames?", 11, 29}, prompts);
        // Set before showing, because changing the flags of a visible window hides it. showReady
        // sees this flag, leaves out activateWindow and makes the dialog active within Qt alone.
        dialog.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        auto* edit = dialog.findChild<QLineEdit*>("value");
        QVERIFY(uitest::showActive(dialog));
        QVERIFY(edit->hasFocus());
        uitest::retype(edit, "30");
        QTest::keyClick(edit, Qt::Key_Tab);
        // The same value and message as in valueCheckedWhenFocusLeaves: the check depends on Qt's
        // own focus, not on the server's.
        QTRY_COMPARE_WITH_TIMEOUT(uitest::messageTexts(prompts),
                                  (Texts{"Outside allowed range / Value error"}),
                                  uitest::kStateTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), uitest::kStateTimeoutMs);
    }

    // OK reads the edit only after the same check.
    void okChecksAgain() {
        ScriptedPrompts prompts;
        ui::IntValueDialog dialog({"Scale animation time to...", 11, 29}, prompts);
        QVERIFY(uitest::showActive(dialog));
        auto* edit = dialog.findChild<QLineEdit*>("value");
        uitest::retype(edit, "0");
        // 0 is below 11, so Enter reports it and the dialog stays open. The message is there when
        // keyClick returns, so no polling is needed.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(uitest::messageTexts(prompts), (Texts{"Outside allowed range / Value error"}));
        QVERIFY(dialog.isVisible());

        // Nothing was typed since the refusal, so OK meets a refused value again and adds a second
        // message.
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        QCOMPARE(prompts.messages().size(), size_t{2});
        QVERIFY(dialog.isVisible());

        uitest::retype(edit, "12");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The accepted number is read from the closed dialog. The message count stays at 2, as 12
        // passes the check.
        QCOMPARE(dialog.value(), 12);
        QCOMPARE(prompts.messages().size(), size_t{2});
    }

    // Cancel and Escape leave without a check.
    void cancelDoesNotCheck() {
        // Each way out gets a fresh dialog and fresh prompts. 77 lies outside 1..5, so a check
        // would leave a message if it ran.
        for (const bool escape : {false, true}) {
            ScriptedPrompts prompts;
            ui::IntValueDialog dialog({"How many frames?", 1, 5}, prompts);
            QVERIFY(uitest::showActive(dialog));
            uitest::retype(dialog.findChild<QLineEdit*>("value"), "77");
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.findChild<QPushButton*>("cancel"), Qt::LeftButton);
            // Gives a check queued by the edit losing the focus its chance to run; without this
            // wait an empty message list would prove little.
            QVERIFY(uitest::settle());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(prompts.messages().empty());
        }
    }

    void sequenceLength_data() {
        // An empty message stands for an accepted length. A refused one is replaced by the nearer
        // limit, 3 from below and 99999 from above, and the two ends are reported with different
        // texts.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        QTest::newRow("too short") << "2"
                                   << "Minimum allowed length = 3 / Length error"
                                   << "3";
        // An empty edit counts as below the minimum and is handled like the 2 above.
        QTest::newRow("empty") << ""
                               << "Minimum allowed length = 3 / Length error"
                               << "3";
        QTest::newRow("shortest") << "3"
                                  << ""
                                  << "3";
        QTest::newRow("longest") << "99999"
                                 << ""
                                 << "99999";
        // Still within a 32-bit int, whose maximum is 2147483647, so this row tests a number too
        // large for the range, not one too large for the type.
        QTest::newRow("too long") << "2000000000"
                                  << "Outside allowed range / Value error"
                                  << "99999";
    }
    void sequenceLength() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, after);
        ScriptedPrompts prompts;
        ui::NewKeyFrameDialog dialog({false, {"Default", "Wave"}}, prompts);
        QVERIFY(uitest::showActive(dialog));
        auto* length = dialog.findChild<QLineEdit*>("length");
        QCOMPARE(length->text(), QString("30"));
        // The byte array made by toLatin1 lives until the end of this statement, long enough for
        // retype to read through the pointer.
        uitest::retype(length, typed.toLatin1().constData());
        // Leaving for a pose list checks the length.
        QTest::mouseClick(dialog.findChild<QComboBox*>("finishPose"), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // close the popup
        // An accepted length causes no event to wait for, so settle() has to come before the look
        // at the messages. A refused one can be polled for, first its message and then the return
        // of the focus.
        if (message.isEmpty()) {
            QVERIFY(uitest::settle());
            QVERIFY(prompts.messages().empty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(uitest::messageTexts(prompts), (Texts{message.toStdString()}),
                                      uitest::kStateTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(length->hasFocus(), uitest::kStateTimeoutMs);
        }
        // Compared last, because the correction comes from the check that the branches above
        // waited for.
        QCOMPARE(length->text(), after);
    }

    void newKeyFrameResult() {
        ScriptedPrompts prompts;
        ui::NewKeyFrameDialog twoPoses({false, {"Bow", "Default", "Wave"}}, prompts);
        QVERIFY(uitest::showActive(twoPoses));
        auto* length = twoPoses.findChild<QLineEdit*>("length");
        uitest::retype(length, "2");
        QTest::keyClick(length, Qt::Key_Return);  // refused, set back to 3, still open
        QCOMPARE(uitest::messageTexts(prompts),
                 (Texts{"Minimum allowed length = 3 / Length error"}));
        QCOMPARE(length->text(), QString("3"));
        QVERIFY(twoPoses.isVisible());
        // The start pose is left alone and comes back as Bow, its first entry; index 2 of the
        // finish list is Wave.
        twoPoses.findChild<QComboBox*>("finishPose")->setCurrentIndex(2);
        // Enter now accepts the 3 that the refusal put into the edit; nothing was retyped in
        // between.
        QTest::keyClick(length, Qt::Key_Return);
        QCOMPARE(twoPoses.result(), int(QDialog::Accepted));
        QCOMPARE(twoPoses.chosen(), (kinemor::NewKeyFrameResult{3, "Bow", "Wave"}));

        // A forward-and-back animation has no finish pose.
        ui::NewKeyFrameDialog onePose({true, {"Default"}}, prompts);
        QVERIFY(!onePose.findChild<QComboBox*>("finishPose")->isEnabled());
        // Read from a dialog that was not shown or changed: 30 is the proposed length, and the
        // finish pose is an empty name, whatever the disabled combo holds.
        QCOMPARE(onePose.chosen(), (kinemor::NewKeyFrameResult{30, "Default", ""}));
    }

    void addKeyFrameControls() {
        ScriptedPrompts prompts;
        std::vector<std::string> added;
        const std::string mask = "0" + std::string(31, '1');
        // The bounds 1 and 40 lead to the proposal 20 checked below, the middle 20.5 rounded down.
        // The callback is left empty here and set in the next statement.
        kinemor::AddKeyFrameRequest request{
            1, 40, 0, {"Bow", "Default"}, {"All", "Arms"}, {"root   - translate"}, {}};
        request.addSubset = [&added](const std::string& name, const std::string& m) {
            added.push_back(name + " " + m);
        };
        ui::AddKeyFrameDialog dialog(request, prompts);
        QVERIFY(uitest::showActive(dialog));
        auto* box = dialog.findChild<QCheckBox*>("useListedPose");
        auto* poses = dialog.findChild<QComboBox*>("poses");
        auto* subsets = dialog.findChild<QComboBox*>("subsets");
        auto* add = dialog.findChild<QPushButton*>("addSubset");
        QCOMPARE(dialog.findChild<QLineEdit*>("time")->text(), QString("20"));
        QVERIFY(!box->isChecked());
        // The lists already have a current entry, but they stay disabled until the box is ticked.
        QVERIFY(!poses->isEnabled() && !subsets->isEnabled() && !add->isEnabled());
        QCOMPARE(poses->currentText(), QString("Bow"));
        QCOMPARE(subsets->currentText(), QString("All"));

        // Clicking the box leaves the time edit: an out-of-range time is reported.
        uitest::retype(dialog.findChild<QLineEdit*>("time"), "41");
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(uitest::messageTexts(prompts),
                                  (Texts{"Outside allowed range / Value error"}),
                                  uitest::kStateTimeoutMs);
        // The refused time does not swallow the click: the box is ticked and the lists are enabled
        // even though a message was shown.
        QVERIFY(box->isChecked());
        QVERIFY(poses->isEnabled() && subsets->isEnabled() && add->isEnabled());

        // A new subset joins the list in its sorted place, selected.
        prompts.selectSubsetAnswers = {kinemor::SubsetDefinition{"All", mask}};
        // Scripted after the dialog was built, so the dialog must work on this same prompts
        // object, not on a copy. All is already in the list, so that name cannot be used; Back is
        // asked for instead and goes to the callback with the mask unchanged.
        prompts.inputNameAnswers = {"Back"};
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(added, (Texts{"Back " + mask}));
        QCOMPARE(subsets->count(), 3);
        // The order is All, Arms, Back, so the sorted place happens to be the last one, index 2.
        QCOMPARE(subsets->currentIndex(), 2);
        QCOMPARE(subsets->itemText(2), QString("Back"));
        QCOMPARE(prompts.selectSubsetRequests.at(0).jointNames, request.jointNames);

        // 40 is the maximum itself and passes. It replaces the refused 41, so that Enter can close
        // the dialog.
        uitest::retype(dialog.findChild<QLineEdit*>("time"), "40");
        poses->setCurrentIndex(1);
        QTest::keyClick(dialog.findChild<QLineEdit*>("time"), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // true is the ticked box, and Back is still selected from when it was added.
        QCOMPARE(dialog.chosen(), (kinemor::AddKeyFrameResult{40, true, "Default", "Back"}));
    }
};

// Returns the number of failed tests, not a verdict, so main can go on to the next suite and judge
// the sum at the end.
int runValueDialogsTest(int argc, char** argv) {
    ValueDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ValueDialogsTest.moc"
