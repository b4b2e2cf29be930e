#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/Prompts.h"

class QComboBox;
class QLineEdit;

namespace kinemor::ui {

class FocusOutCheck;

// "New Key Frame": the sequence length (3..99999, 30 at opening), the starting pose and, unless
// the animation returns to a single pose, the finish pose.
class NewKeyFrameDialog : public QDialog {
    Q_OBJECT
  public:
    NewKeyFrameDialog(const NewKeyFrameRequest& request, Prompts& prompts,
                      QWidget* parent = nullptr);
    NewKeyFrameResult chosen() const;
    void accept() override;

  private:
    bool checkLength();

    Prompts& prompts_;
    bool singlePose_;
    std::vector<std::string> poseNames_;
    QLineEdit* length_;
    QComboBox* start_;
    QComboBox* finish_;
    FocusOutCheck* check_;
};

}  // namespace kinemor::ui
