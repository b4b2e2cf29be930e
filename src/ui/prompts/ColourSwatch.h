#pragma once

#include <QWidget>
#include <cstdint>

namespace kinemor::ui {

// Shows one colour of the Lights/Camera page as a filled rectangle: no caption, border or focus
// mark, and no reaction to clicks. White until the page sets a colour.
class ColourSwatch : public QWidget {
    Q_OBJECT
  public:
    explicit ColourSwatch(QWidget* parent = nullptr);

    // The colour as the model keeps it, 0x00BBGGRR.
    void setColour(std::uint32_t bgr);
    std::uint32_t colour() const { return colour_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::uint32_t colour_ = 0x00FFFFFF;
};

}  // namespace kinemor::ui
