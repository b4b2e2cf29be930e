/*
 * Asks for one whole number, with the allowed range shown above the edit. The range is worked out
 * once from the request and serves the label, the proposed value and each later check. Leaving the
 * edit and pressing OK share check_, which calls checkValue.
 */
#include "ui/prompts/IntValueDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

IntValueDialog::IntValueDialog(const IntValueRequest& request, Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      range_(dialog::proposeRange(request.minimum, request.maximum)) {
    setWindowTitle(fromModelText(request.title));
    auto* label = new QLabel(fromModelText(dialog::rangeText(range_)), this);
    label->setObjectName(QStringLiteral("range"));
    edit_ = numberEdit(this);
    edit_->setObjectName(QStringLiteral("value"));
    edit_->setText(QString::number(range_.proposal));
    edit_->setMinimumWidth(200);
    check_ = new FocusOutCheck(edit_, [this] { return checkValue(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addSpacing(6);
    layout->addLayout(dialogButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edit_->setFocus();
    edit_->selectAll();
}

// Reads the edit afresh on each call. Only after the dialog was accepted has the text passed the
// check.
int IntValueDialog::value() const {
    return dialog::readNumber(edit_->text().toStdString());
}

bool IntValueDialog::checkValue() {
    const auto refusal = dialog::checkValue(edit_->text().toStdString(), range_);
    if (refusal)
        prompts_.message(refusal->text, refusal->caption, dialog::kRefusalIcon);
    return !refusal;
}

// Runs the check again even if the edit never lost the focus, as when Enter is pressed while
// typing.
void IntValueDialog::accept() {
    if (check_->run())
        QDialog::accept();
}

}  // namespace kinemor::ui
