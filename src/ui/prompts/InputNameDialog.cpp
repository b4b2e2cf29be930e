/*
 * Shows a single text edit in a titled box, with OK and Cancel below, and hands back its text.
 */
#include "ui/prompts/InputNameDialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/DialogRules.h"
#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

InputNameDialog::InputNameDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(fromModelText(dialog::kInputNameTitle));
    auto* group = new QGroupBox(QStringLiteral("Name"), this);
    edit_ = new QLineEdit(group);
    edit_->setObjectName(QStringLiteral("name"));
    edit_->setMinimumWidth(240);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(edit_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(dialogButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edit_->setFocus();
}

// OK closes the dialog whatever the edit holds, so the name can be empty. The text is returned as
// typed, converted by toModelText, without trimming here.
std::string InputNameDialog::name() const {
    return toModelText(edit_->text());
}

}  // namespace kinemor::ui
