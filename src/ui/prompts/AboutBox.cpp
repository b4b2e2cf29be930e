/*
 * Lays out a fixed-size dialog in its constructor: icon at the left, text in the middle, OK at the
 * top right. The button comes from dialogButtons, which also wires it to close the dialog.
 */
#include "ui/prompts/AboutBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/DialogRules.h"
#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(fromModelText(dialog::kAboutTitle));

    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    auto* picture = new QLabel(this);
    const int side = 48;
    picture->setPixmap(icon.pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);

    auto* text = new QLabel(fromModelText(dialog::kAboutText), this);
    text->setObjectName(QStringLiteral("version"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = dialogButtons(this, true);
    // The stretch is the first item dialogButtons adds, so index 0 must stay the stretch there.
    // takeAt hands over the item, which therefore has to be deleted here.
    delete buttons->takeAt(0);  // OK sits at the top right, not after a stretch
    auto* side_column = new QVBoxLayout;
    side_column->addLayout(buttons);
    side_column->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->addWidget(picture);
    row->addSpacing(12);
    row->addWidget(text, 1);
    row->addSpacing(24);
    row->addLayout(side_column);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kinemor::ui
