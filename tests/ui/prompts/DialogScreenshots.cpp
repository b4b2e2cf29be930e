// Pictures of every dialog of the editor, filled with typical content:
//   kinemor-dialog-screenshots --screenshots DIR
// writes DIR/<dialog>.png. Used for the help page and to look over the layouts.
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ScriptedPrompts.h"
#include "ui/prompts/AboutBox.h"
#include "ui/prompts/AddKeyFrameDialog.h"
#include "ui/prompts/ChangePropDialog.h"
#include "ui/prompts/ColourSwatch.h"
#include "ui/prompts/InputNameDialog.h"
#include "ui/prompts/IntValueDialog.h"
#include "ui/prompts/NewKeyFrameDialog.h"
#include "ui/prompts/SelectPoseDialog.h"
#include "ui/prompts/SelectSkillDialog.h"
#include "ui/prompts/SelectSubsetDialog.h"

namespace {

using namespace kinemor;

const std::vector<std::string> kPoses{"Default", "arms up", "bow", "kneel", "sit on chair", "wave"};
const std::vector<std::string> kSubsets{"All", "Arms", "Head and neck", "Legs"};

// Gives 25 rows: the two translations first, then 23 joints. Two root and pelvis rows therefore
// appear twice, once for moving and once for turning.
std::vector<std::string> joints() {
    std::vector<std::string> list{"root   - translate", "pelvis - translate"};
    for (const char* bone :
         {"ROOT",   "PELVIS",     "SPINE",      "SPINE1",     "SPINE2",     "NECK",
          "HEAD",   "L_THIGH",    "L_CALF",     "L_FOOT",     "L_TOE0",     "R_THIGH",
          "R_CALF", "R_FOOT",     "R_TOE0",     "L_CLAVICLE", "L_UPPERARM", "L_FOREARM",
          "L_HAND", "R_CLAVICLE", "R_UPPERARM", "R_FOREARM",  "R_HAND"})
        list.emplace_back(bone);
    return list;
}

// The colour swatch as the Lights/Camera page shows it: beside its Change button.
std::unique_ptr<QWidget> swatchRow() {
    // The row owns its layout, labels, swatch and button through Qt's parent links, so the plain
    // new calls below need no delete and everything goes with the returned pointer.
    auto row = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(row.get());
    auto* swatch = new ui::ColourSwatch(row.get());
    swatch->setColour(0x00C08040);
    layout->addWidget(new QLabel(QStringLiteral("Background"), row.get()));
    layout->addWidget(swatch, 1);
    layout->addWidget(new QPushButton(QStringLiteral("Change"), row.get()));
    // Only the width is fixed; the height follows from the contents, so a larger font does not cut
    // them off.
    row->resize(300, row->sizeHint().height());
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before any widget is built. It also removes Qt's own options, such as the
    // platform choice, from the arguments read below.
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = static_cast<int>(args.indexOf(QStringLiteral("--screenshots")));
    // The option needs a value after it. With the option as the last of 2 arguments, at is 1 and 1
    // + 1 >= 2, so the usage text is shown. Wrong usage returns 2, and failures while creating or
    // saving return 1.
    if (at < 0 || at + 1 >= args.size()) {
        std::fprintf(stderr, "usage: kinemor-dialog-screenshots --screenshots DIR\n");
        return 2;
    }
    const QDir folder(args.at(at + 1));
    // Creates missing parent folders too, and succeeds if the folder is already there.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }

    testing::ScriptedPrompts prompts;
    SelectPoseRequest pose{true, 0, kPoses, kSubsets, 5, 1, joints(), {}};
    // A copy that differs only in its mode, so the two pictures show the same lists with different
    // controls enabled.
    SelectPoseRequest storePose = pose;
    storePose.applyMode = false;
    AddKeyFrameRequest addKey{1, 59, 0, kPoses, kSubsets, joints(), {}};

    using Maker = std::function<std::unique_ptr<QWidget>()>;
    // The table holds functions, not widgets, so each dialog is built only when its turn comes.
    // The lambdas capture the requests and prompts by reference, so those must be declared before
    // the table and outlive the loop.
    const std::vector<std::pair<const char*, Maker>> shots{
        {"about", [] { return std::make_unique<ui::AboutBox>(); }},
        {"select-pose", [&] { return std::make_unique<ui::SelectPoseDialog>(pose, prompts); }},
        {"store-pose", [&] { return std::make_unique<ui::SelectPoseDialog>(storePose, prompts); }},
        {"select-subset",
         [] {
             auto d = std::make_unique<ui::SelectSubsetDialog>(SelectSubsetRequest{0, joints()});
             return d;
         }},
        {"input-name", [] { return std::make_unique<ui::InputNameDialog>(); }},
        {"add-key-frame", [&] { return std::make_unique<ui::AddKeyFrameDialog>(addKey, prompts); }},
        {"new-key-frame",
         [&] {
             return std::make_unique<ui::NewKeyFrameDialog>(NewKeyFrameRequest{false, kPoses},
                                                            prompts);
         }},
        {"add-mesh",
         [] {
             return std::make_unique<ui::ChangePropDialog>(ChangePropRequest{
                 {"xskin-hmlhand-hand01", "xskin-hmlhand-hand02"}, {"hmllgt", "hmlmed"}, 0, 0});
         }},
        {"input-value",
         [&] {
             return std::make_unique<ui::IntValueDialog>(
                 IntValueRequest{"Scale animation time to...", 3, 99999}, prompts);
         }},
        {"select-skill",
         [] {
             return std::make_unique<ui::SelectSkillDialog>(SelectSkillRequest{
                 {"a2o-standing-loop", "a2o-walk-loop", "a2o-sit-down", "c2o-wave"}});
         }},
        {"colour-swatch", [] { return swatchRow(); }},
    };

    int failures = 0;
    for (const auto& [name, make] : shots) {
        // The widget is destroyed at the end of each round, so one picture's window is gone before
        // the next is shown.
        auto widget = make();
        widget->show();
        // Let the window manager (if any) map it and the layouts settle.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            // Five rounds of at least 10 ms each. The inner loop must keep processing events,
            // because the timer can only fire and become inactive from there.
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(10);
            while (timer.isActive())
                QApplication::processEvents();
        }
        // Renders the widget itself instead of copying the screen, so windows lying on top do not
        // get into the picture. A window frame is not included.
        const QPixmap picture = widget->grab();
        const QString path = folder.filePath(QString::fromLatin1(name) + ".png");
        // The image format follows from the .png ending. A failed picture is counted and the loop
        // goes on, so one run reports every failure.
        if (picture.isNull() || !picture.save(path)) {
            std::fprintf(stderr, "failed to save %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
