#pragma once

#include <QColor>
#include <QComboBox>
#include <QSlider>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

namespace kinemor {

class PanelActions;

// Small helpers shared by the control panel's pages, so that every list and slider behaves
// alike: vertical sliders run from the top down and show their value while dragged, lists and
// sliders take the wheel only while they have the focus.

// A vertical slider 0..maximum with ticks, the minimum at the top.
QSlider* makeVerticalSlider(int maximum, int tickInterval, int position, QWidget* parent);
// A drop-down list that is not editable.
QComboBox* makeList(QWidget* parent);
// Lets a widget change its value by the wheel only while it has the keyboard focus.
void takeWheelOnlyWithFocus(QWidget* widget);
// Every change a slider sends between press and release is one undo step.
void joinDragIntoOneStep(QSlider* slider, PanelActions& actions);

// Texts from game files are bytes of an 8-bit code page.
inline QString fromGameText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string toGameText(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Sorts list texts as the sorted lists of the panel show them: without regard to case.
void sortListTexts(QStringList& texts);
// Index of the item whose text equals text (case-sensitively first, then without regard to
// case), -1 when there is none.
int findListText(const QComboBox* list, const QString& text);

// Model colours keep red in the low byte (0x00BBGGRR).
inline QColor toQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}
inline std::uint32_t fromQColor(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace kinemor
