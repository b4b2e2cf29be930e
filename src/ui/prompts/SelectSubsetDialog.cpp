/*
 * Lets the user mark joints and type a name, then packs both into a subset definition for the body
 * type given at construction.
 */
#include "ui/prompts/SelectSubsetDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <vector>

#include "platform/DialogRules.h"
#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

SelectSubsetDialog::SelectSubsetDialog(const SelectSubsetRequest& request, QWidget* parent)
    : QDialog(parent), bodyType_(request.bodyType) {
    setWindowTitle(fromModelText(dialog::kSelectSubsetTitle));
    auto* group = new QGroupBox(QStringLiteral("Select Joints"), this);
    joints_ = new QListWidget(group);
    joints_->setObjectName(QStringLiteral("joints"));
    // A click adds or removes one joint, as with check boxes.
    joints_->setSelectionMode(QAbstractItemView::MultiSelection);
    // Row n must stay joint n of the request, since chosen() passes bare row numbers on as joints.
    for (const auto& joint : request.jointNames)
        joints_->addItem(fromModelText(joint));
    joints_->setMinimumSize(260, 380);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(joints_);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Subset Name"), name_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(form);
    layout->addLayout(dialogButtons(this));
    joints_->setFocus();
}

// Rows are gathered in ascending order whatever the order of the clicks: joints 3 and then 0 give
// {0, 3}. The body type goes along to turn them into a mask. The name is returned as typed,
// without a check here, so it may be empty.
SubsetDefinition SelectSubsetDialog::chosen() const {
    std::vector<int> rows;
    for (int row = 0; row < joints_->count(); ++row) {
        if (joints_->item(row)->isSelected())
            rows.push_back(row);
    }
    return {toModelText(name_->text()), dialog::subsetMask(bodyType_, rows)};
}

}  // namespace kinemor::ui
