/*
 * Builds and configures the panel's sliders and lists, and sorts and searches list texts. Both
 * factories install the wheel filter; undo grouping for a slider drag is separate and must be
 * connected by the caller.
 */
#include "ui/shell/PanelWidgets.h"

#include <QEvent>
#include <QToolTip>

#include <algorithm>

#include "ui/shell/PanelActions.h"

namespace kinemor {

namespace {

class WheelGuard final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && !w->hasFocus()) {
                // Returning true keeps the event from the widget, and ignoring it lets the parent
                // have it, so a surrounding scroll area still scrolls.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QSlider* makeVerticalSlider(int maximum, int tickInterval, int position, QWidget* parent) {
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setRange(0, maximum);
    slider->setTickInterval(tickInterval);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setPageStep(tickInterval);
    slider->setSingleStep(1);
    // Set after the range, because a new slider stops at 99 and would cut a position of 150.
    slider->setValue(position);
    // The minimum sits at the top and the Up key moves the thumb up.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setMinimumHeight(110);
    QObject::connect(slider, &QSlider::sliderMoved, slider, [slider](int value) {
        QToolTip::showText(QCursor::pos(), QString::number(value), slider);
    });
    takeWheelOnlyWithFocus(slider);
    return slider;
}

QComboBox* makeList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(6);
    takeWheelOnlyWithFocus(list);
    return list;
}

void takeWheelOnlyWithFocus(QWidget* widget) {
    // Strong focus leaves out focus by wheel; otherwise the wheel itself could focus the widget
    // and get past the filter. The filter is the widget's child and is deleted with it.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new WheelGuard(widget));
}

void sortListTexts(QStringList& texts) {
    // Texts that differ only in case compare equal and keep their incoming order.
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

int findListText(const QComboBox* list, const QString& text) {
    // With "walk" before "Walk", a search for "Walk" gives 1 here; the caseless search alone would
    // give 0.
    const int exact = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact >= 0)
        return exact;
    return list->findText(text, Qt::MatchFixedString);
}

void joinDragIntoOneStep(QSlider* slider, PanelActions& actions) {
    // The lambdas hold a reference, so actions must outlive the slider's signals.
    QObject::connect(slider, &QSlider::sliderPressed, slider,
                     [&actions] { actions.history().beginGesture(); });
    QObject::connect(slider, &QSlider::sliderReleased, slider,
                     [&actions] { actions.history().endGesture(); });
}

}  // namespace kinemor
