/*
 * Shows a pose list and a subset list and turns the chosen rows into a result. The dialog works on
 * its own copy of the request, whose apply mode decides which controls are enabled. A new pose
 * name goes into both the copied names and the combo box, because the result is looked up by combo
 * row.
 */
#include "ui/prompts/SelectPoseDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DialogRules.h"
#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

namespace {

QGroupBox* comboGroup(const QString& title, QComboBox* combo, QPushButton* add, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    combo->setParent(group);
    add->setParent(group);
    // Push buttons in a QDialog are auto-default, so Enter could press a focused Add instead of
    // the dialog's default button.
    add->setAutoDefault(false);
    auto* row = new QHBoxLayout(group);
    row->addWidget(combo, 1);
    row->addWidget(add);
    return group;
}

}  // namespace

SelectPoseDialog::SelectPoseDialog(const SelectPoseRequest& request, Prompts& prompts,
                                   QWidget* parent)
    : QDialog(parent), prompts_(prompts), request_(request) {
    setWindowTitle(fromModelText(dialog::kSelectPoseTitle));
    poses_ = nameCombo(request_.poseNames, request_.poseIndex, this);
    poses_->setObjectName(QStringLiteral("poses"));
    subsets_ = nameCombo(request_.subsetNames, request_.subsetIndex, this);
    subsets_->setObjectName(QStringLiteral("subsets"));
    subsets_->setEnabled(request_.applyMode);

    auto* addPose = new QPushButton(QStringLiteral("Add"));
    addPose->setObjectName(QStringLiteral("addPose"));
    addPose->setEnabled(!request_.applyMode);
    auto* addSubset = new QPushButton(QStringLiteral("Add"));
    addSubset->setObjectName(QStringLiteral("addSubset"));
    addSubset->setEnabled(request_.applyMode);
    connect(addPose, &QPushButton::clicked, this, &SelectPoseDialog::addPose);
    connect(addSubset, &QPushButton::clicked, this, [this] {
        addNewSubset(prompts_, {request_.bodyType, request_.jointNames}, request_.subsetNames,
                     request_.addSubset, subsets_);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(comboGroup(QStringLiteral("Select Pose"), poses_, addPose, this));
    layout->addWidget(comboGroup(QStringLiteral("Apply Pose To:"), subsets_, addSubset, this));
    layout->addLayout(dialogButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    poses_->setFocus();
}

void SelectPoseDialog::addPose() {
    const auto name = dialog::askNewPoseName(prompts_, request_.poseNames);
    if (!name)
        return;
    // The same position serves the name list and the combo box, so row n stays name n. With
    // position 1, the former row 1 and those after it move down by one in both.
    const int position = dialog::sortedInsertPosition(request_.poseNames, *name);
    request_.poseNames.insert(request_.poseNames.begin() + position, *name);
    insertName(poses_, position, *name);
}

void SelectPoseDialog::accept() {
    // A combo box without a selection reports -1; OK then closes the dialog as rejected, so the
    // caller gets no half-made choice.
    if (poses_->currentIndex() < 0) {
        reject();
        return;
    }
    QDialog::accept();
}

std::optional<SelectPoseResult> SelectPoseDialog::chosen() const {
    const int pose = poses_->currentIndex();
    if (pose < 0)
        return std::nullopt;
    SelectPoseResult result;
    result.poseName = nameAt(request_.poseNames, pose);
    result.poseIndex = pose;
    // Outside apply mode the subset fields keep the defaults of SelectPoseResult, whatever the
    // disabled subset list shows.
    if (request_.applyMode) {
        result.subsetIndex = subsets_->currentIndex();
        result.subsetName = nameAt(request_.subsetNames, result.subsetIndex);
    }
    return result;
}

}  // namespace kinemor::ui
