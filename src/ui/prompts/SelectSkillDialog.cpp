#include "ui/prompts/SelectSkillDialog.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/DialogRules.h"
#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

SelectSkillDialog::SelectSkillDialog(const SelectSkillRequest& request, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(fromModelText(dialog::kSelectSkillTitle));
    auto* group = new QGroupBox(QStringLiteral("Skills available in CMX file"), this);
    skills_ = new QListWidget(group);
    skills_->setObjectName(QStringLiteral("skills"));
    skills_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const auto& name : request.skillNames)
        skills_->addItem(fromModelText(name));
    // The row the list shows as current is also the chosen one: Enter takes the first skill at
    // once, and a list with only the focus never looks chosen while it is not.
    if (skills_->count() > 0)
        skills_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    // A double click chooses its row and closes the dialog, like OK.
    connect(skills_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        skills_->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        accept();
    });
    skills_->setMinimumSize(360, 200);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(skills_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(dialogButtons(this));
    skills_->setFocus();
}

std::optional<int> SelectSkillDialog::chosen() const {
    // The selection is asked for, not the current row: a focused list can have a current row that
    // the user never selected.
    const auto selected = skills_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return skills_->row(selected.front());
}

}  // namespace kinemor::ui
