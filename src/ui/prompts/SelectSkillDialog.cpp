/*
 * Lists the skill names of a request and gives back the row selected, which is also the index into
 * that request.
 */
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
    // Names are appended unsorted, so row 2 is skillNames[2]; sorting the widget would break the
    // index returned by chosen().
    for (const auto& name : request.skillNames)
        skills_->addItem(fromModelText(name));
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
