#pragma once

#include <QDialog>
#include <optional>

#include "platform/Prompts.h"

class QListWidget;

namespace kinemor::ui {

// "Select required skill": one skill of a container, listed in stored order. The first skill is
// current and selected at opening; Enter takes the selected one and a double click its row.
class SelectSkillDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SelectSkillDialog(const SelectSkillRequest& request, QWidget* parent = nullptr);
    // The selected skill's index; none when nothing is selected.
    std::optional<int> chosen() const;

  private:
    QListWidget* skills_;
};

}  // namespace kinemor::ui
