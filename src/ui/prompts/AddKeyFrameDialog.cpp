/*
 * Asks for a key time within a range and for an optional listed pose with its subset. The
 * constructor derives the range from the request and fills the edit with its proposal; leaving the
 * edit or pressing OK both go through check_, which calls checkTime. The dialog works on its own
 * copy of the request, whose name lists stay in step with the combos, so chosen can turn a combo
 * index back into a name.
 */
#include "ui/prompts/AddKeyFrameDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

AddKeyFrameDialog::AddKeyFrameDialog(const AddKeyFrameRequest& request, Prompts& prompts,
                                     QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      request_(request),
      range_(dialog::proposeRange(request.minimum, request.maximum)) {
    setWindowTitle(fromModelText(dialog::kAddKeyFrameTitle));

    auto* rangeLabel = new QLabel(fromModelText(dialog::rangeText(range_)), this);
    rangeLabel->setObjectName(QStringLiteral("range"));
    time_ = numberEdit(this);
    time_->setObjectName(QStringLiteral("time"));
    time_->setText(QString::number(range_.proposal));
    // The check belongs to the edit as its QObject parent, so it is destroyed with it and needs no
    // delete here.
    check_ = new FocusOutCheck(time_, [this] { return checkTime(); });
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Add at time:"), time_);

    auto* group = new QGroupBox(QStringLiteral("Initial Pose"), this);
    useListed_ = new QCheckBox(QStringLiteral("Use listed pose  (else interpolate)"), group);
    useListed_->setObjectName(QStringLiteral("useListedPose"));
    poses_ = nameCombo(request_.poseNames, 0, group);
    poses_->setObjectName(QStringLiteral("poses"));
    subsets_ = nameCombo(request_.subsetNames, 0, group);
    subsets_->setObjectName(QStringLiteral("subsets"));
    addSubset_ = new QPushButton(QStringLiteral("Add"), group);
    addSubset_->setObjectName(QStringLiteral("addSubset"));
    // Push buttons in a dialog are auto-default unless told otherwise. Without this, Enter could
    // press Add while it has the focus, instead of OK.
    addSubset_->setAutoDefault(false);
    auto* subsetRow = new QHBoxLayout;
    subsetRow->addWidget(subsets_, 1);
    subsetRow->addWidget(addSubset_);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(useListed_);
    inner->addWidget(poses_);
    inner->addWidget(new QLabel(QStringLiteral("Apply to"), group));
    inner->addLayout(subsetRow);

    connect(useListed_, &QCheckBox::toggled, this, &AddKeyFrameDialog::followCheckBox);
    connect(addSubset_, &QPushButton::clicked, this, [this] {
        // The new name goes into the copied request_.subsetNames and the combo at the same
        // position. The caller's list is not changed; it learns of the subset through the
        // addSubset hook.
        addNewSubset(prompts_, {request_.bodyType, request_.jointNames}, request_.subsetNames,
                     request_.addSubset, subsets_);
    });
    // The box starts unticked and toggled has not fired yet, so the first state of the pose
    // controls must be set by hand.
    followCheckBox();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rangeLabel);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(dialogButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    time_->setFocus();
    time_->selectAll();
}

void AddKeyFrameDialog::followCheckBox() {
    const bool on = useListed_->isChecked();
    poses_->setEnabled(on);
    subsets_->setEnabled(on);
    addSubset_->setEnabled(on);
}

bool AddKeyFrameDialog::checkTime() {
    // An empty result means the text was accepted; otherwise it holds the text and caption to
    // show.
    const auto refusal = dialog::checkValue(time_->text().toStdString(), range_);
    if (refusal)
        prompts_.message(refusal->text, refusal->caption, dialog::kRefusalIcon);
    return !refusal;
}

// OK is connected to QDialog::accept, which is virtual, so the click arrives here. A refused time
// leaves the dialog open with the edit focused.
void AddKeyFrameDialog::accept() {
    if (check_->run())
        QDialog::accept();
}

// Pose and subset names are filled in even when the box is unticked, so the reader of the result
// has to look at useListedPose first.
AddKeyFrameResult AddKeyFrameDialog::chosen() const {
    AddKeyFrameResult result;
    result.time = dialog::readNumber(time_->text().toStdString());
    result.useListedPose = useListed_->isChecked();
    result.poseName = nameAt(request_.poseNames, poses_->currentIndex());
    result.subsetName = nameAt(request_.subsetNames, subsets_->currentIndex());
    return result;
}

}  // namespace kinemor::ui
