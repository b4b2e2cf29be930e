#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace kinemor::ui {

// "Input name": one edit for a name, empty at opening.
class InputNameDialog : public QDialog {
    Q_OBJECT
  public:
    explicit InputNameDialog(QWidget* parent = nullptr);
    std::string name() const;

  private:
    QLineEdit* edit_;
};

}  // namespace kinemor::ui
