#pragma once

#include <QDialog>

#include "platform/Prompts.h"

class QLineEdit;
class QListWidget;

namespace kinemor::ui {

// "Select joints required for subset": joints picked from the skeleton's joint list and the
// new subset's name.
class SelectSubsetDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SelectSubsetDialog(const SelectSubsetRequest& request, QWidget* parent = nullptr);
    // The typed name and the mask of the selected joints (empty when none is selected).
    SubsetDefinition chosen() const;

  private:
    int bodyType_;
    QListWidget* joints_;
    QLineEdit* name_;
};

}  // namespace kinemor::ui
