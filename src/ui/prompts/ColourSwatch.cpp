/*
 * Paints one stored colour over the whole widget and repaints only when that colour changes.
 */
#include "ui/prompts/ColourSwatch.h"

#include <QPainter>

#include "ui/prompts/QtText.h"

namespace kinemor::ui {

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Mine"));
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer clears the background first, so paintEvent has to cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ColourSwatch::setColour(std::uint32_t bgr) {
    // The top byte is dropped before comparing, so 0xFF0000FF equals a stored 0x000000FF.
    bgr &= 0x00FFFFFF;
    if (bgr == colour_)
        return;
    colour_ = bgr;
    update();
}

QSize ColourSwatch::sizeHint() const {
    return {48, 24};
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colourFromModel(colour_));
}

}  // namespace kinemor::ui
