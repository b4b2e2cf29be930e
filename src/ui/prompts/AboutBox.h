#pragma once

#include <QDialog>

namespace kinemor::ui {

// The About box: the program's icon, name and version, and an OK button.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace kinemor::ui
