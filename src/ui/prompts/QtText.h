#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include <QColor>

namespace kinemor::ui {

// The model's names and texts are 8-bit (the game's code page, shown as Latin-1); a name typed
// by the user goes back the same way, so a name shown and chosen keeps its bytes.
inline QString fromModelText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string toModelText(const QString& text) {
    return text.toLatin1().toStdString();
}

// The model keeps colours as 0x00BBGGRR (red in the low byte), which is not a QRgb.
inline QColor colourFromModel(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
inline std::uint32_t colourToModel(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

}  // namespace kinemor::ui
