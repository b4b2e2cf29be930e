/*
 * Asks for a sequence length and one or two poses from the same name list. The length is checked
 * on leaving the edit and by OK, both through check_; a refusal also replaces the text in the
 * edit. The pose names are copied from the request, so the combo indices can be turned back into
 * names in chosen.
 */
#include "ui/prompts/NewKeyFrameDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/DialogRules.h"
#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

NewKeyFrameDialog::NewKeyFrameDialog(const NewKeyFrameRequest& request, Prompts& prompts,
                                     QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      singlePose_(request.singlePose),
      poseNames_(request.poseNames) {
    setWindowTitle(fromModelText(dialog::kNewKeyFrameTitle));
    length_ = numberEdit(this);
    length_->setObjectName(QStringLiteral("length"));
    length_->setAlignment(Qt::AlignRight);
    length_->setText(QString::number(dialog::kInitialLength));
    start_ = nameCombo(poseNames_, 0, this);
    start_->setObjectName(QStringLiteral("startPose"));
    finish_ = nameCombo(poseNames_, 0, this);
    finish_->setObjectName(QStringLiteral("finishPose"));
    // With a single pose the finish combo stays visible but greyed out, and chosen leaves
    // finishPose at its default.
    finish_->setEnabled(!singlePose_);
    check_ = new FocusOutCheck(length_, [this] { return checkLength(); });

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Sequence length:"), length_);
    form->addRow(QStringLiteral("Starting pose:"), start_);
    form->addRow(QStringLiteral("Finish pose:"), finish_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(dialogButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    length_->setFocus();
    length_->selectAll();
}

// Unlike a plain range check, a refusal here brings a replacement text along with the message.
bool NewKeyFrameDialog::checkLength() {
    const auto refusal = dialog::checkLength(length_->text().toStdString());
    if (!refusal)
        return true;
    prompts_.message(refusal->refusal.text, refusal->refusal.caption, dialog::kRefusalIcon);
    // Set after the message is closed. Returning false makes FocusOutCheck select the new text and
    // keeps the dialog open, so the user sees the replacement before confirming with OK again.
    length_->setText(QString::fromStdString(refusal->replacement));
    return false;
}

void NewKeyFrameDialog::accept() {
    if (check_->run())
        QDialog::accept();
}

NewKeyFrameResult NewKeyFrameDialog::chosen() const {
    NewKeyFrameResult result;
    result.length = dialog::readNumber(length_->text().toStdString());
    result.startPose = nameAt(poseNames_, start_->currentIndex());
    if (!singlePose_)
        result.finishPose = nameAt(poseNames_, finish_->currentIndex());
    return result;
}

}  // namespace kinemor::ui
