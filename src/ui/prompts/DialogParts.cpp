/*
 * Builds the button row, name combos and number edit the dialogs share, and checks an edit when it
 * loses the focus. A combo and the name list beside it must keep the same order, because nameAt
 * reads the list by the combo's index. FocusOutCheck reaches its check by two ways: directly
 * through run, as OK does, or through the event filter, which defers run until the focus change is
 * over.
 */
#include "ui/prompts/DialogParts.h"

#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "platform/DialogRules.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

QHBoxLayout* dialogButtons(QDialog* dialog, bool okOnly) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setFocusPolicy(Qt::TabFocus);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(ok);
    if (!okOnly) {
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
        cancel->setObjectName(QStringLiteral("cancel"));
        cancel->setAutoDefault(false);
        cancel->setFocusPolicy(Qt::TabFocus);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        row->addWidget(cancel);
    }
    return row;
}

QComboBox* nameCombo(const std::vector<std::string>& names, int index, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    // Long names must not widen the dialog beyond the screen; the popup shows them whole.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(20);
    // Adding the first item would otherwise emit an index change before the wanted index is set.
    const QSignalBlocker block(combo);
    for (const auto& name : names)
        combo->addItem(fromModelText(name));
    const int count = combo->count();
    // An empty list is handled apart because clamp needs its lower bound not above its upper one,
    // here 0 and -1. With four names, 9 becomes 3.
    combo->setCurrentIndex(count == 0 ? -1 : std::clamp(index, 0, count - 1));
    return combo;
}

std::string nameAt(const std::vector<std::string>& names, int index) {
    return index >= 0 && index < static_cast<int>(names.size())
               ? names[static_cast<std::size_t>(index)]
               : std::string();
}

void insertName(QComboBox* combo, int position, const std::string& name) {
    const QSignalBlocker block(combo);
    combo->insertItem(position, fromModelText(name));
    combo->setCurrentIndex(position);
}

void addNewSubset(Prompts& prompts, const SelectSubsetRequest& request,
                  std::vector<std::string>& subsetNames, const AddSubsetHook& hook,
                  QComboBox* combo) {
    // An empty result ends the call before the hook, the names or the combo have been touched.
    const auto subset = dialog::askNewSubset(prompts, request, subsetNames);
    if (!subset)
        return;
    if (hook)
        hook(subset->name, subset->mask);
    // Found once, before the insertion, and used for both the names and the combo, so that an
    // index keeps meaning the same subset in each.
    const int position = dialog::sortedInsertPosition(subsetNames, subset->name);
    subsetNames.insert(subsetNames.begin() + position, subset->name);
    insertName(combo, position, subset->name);
}

QLineEdit* numberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Both parts of the pattern are optional, so an empty text and a lone "-" pass, and ten digits
    // can exceed a 32-bit int. The validator only limits typing; the range is left to the dialog's
    // check.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,10}")), edit));
    return edit;
}

FocusOutCheck::FocusOutCheck(QLineEdit* edit, std::function<bool()> check)
    : QObject(edit), edit_(edit), check_(std::move(check)) {
    edit_->installEventFilter(this);
}

bool FocusOutCheck::run() {
    // The check may open a message box, whose event loop can bring another call here. That nested
    // call reports true without running the check a second time.
    if (running_)
        return true;
    running_ = true;
    const bool accepted = check_();
    running_ = false;
    if (!accepted) {
        edit_->setFocus(Qt::OtherFocusReason);
        edit_->selectAll();
    }
    return accepted;
}

bool FocusOutCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusOut && !running_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows and opening a popup have reasons of their own, which are not listed
        // and so start no check.
        const bool withinWindow =
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
            reason == Qt::OtherFocusReason;
        if (withinWindow && edit_->window()->isVisible()) {
            QPointer<QLineEdit> edit = edit_;
            // A delay of 0 runs the call from the event loop, after this event is finished.
            // Passing this as context drops the call if the checker is destroyed first; the
            // QPointer becomes null if the edit is.
            QTimer::singleShot(0, this, [this, edit] {
                // The window may have closed meanwhile (Escape right after Tab).
                if (edit && edit->window()->isVisible())
                    run();
            });
        }
    }
    // The event is passed on in every case, so the edit still handles its own loss of focus.
    return QObject::eventFilter(watched, event);
}

}  // namespace kinemor::ui
