#pragma once

#include <QDialog>
#include <optional>

#include "platform/Prompts.h"

class QComboBox;

namespace kinemor::ui {

// "Access Pose Library": picks a library pose and, in apply mode, the joint subset to apply it
// to. Outside apply mode a new pose name can be added; in apply mode a new joint subset, which
// joins the library at once.
class SelectPoseDialog : public QDialog {
    Q_OBJECT
  public:
    SelectPoseDialog(const SelectPoseRequest& request, Prompts& prompts, QWidget* parent = nullptr);
    // The choice after OK; none when no pose was selected (OK then counts as Cancel).
    std::optional<SelectPoseResult> chosen() const;
    void accept() override;

  private:
    void addPose();

    Prompts& prompts_;
    SelectPoseRequest request_;
    QComboBox* poses_;
    QComboBox* subsets_;
};

}  // namespace kinemor::ui
