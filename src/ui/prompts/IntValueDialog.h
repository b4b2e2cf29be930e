#pragma once

#include <QDialog>

#include "platform/DialogRules.h"
#include "platform/Prompts.h"

class QLineEdit;

namespace kinemor::ui {

class FocusOutCheck;

// "Input value": a whole number in a range, under the caller's title. The value is checked when
// the edit loses the focus and again by OK; a refusal is reported through prompts.
class IntValueDialog : public QDialog {
    Q_OBJECT
  public:
    IntValueDialog(const IntValueRequest& request, Prompts& prompts, QWidget* parent = nullptr);
    int value() const;
    void accept() override;

  private:
    bool checkValue();

    Prompts& prompts_;
    dialog::ValueRange range_;
    QLineEdit* edit_;
    FocusOutCheck* check_;
};

}  // namespace kinemor::ui
