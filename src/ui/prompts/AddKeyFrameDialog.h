#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/DialogRules.h"
#include "platform/Prompts.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kinemor::ui {

class FocusOutCheck;

// "Add Key Frame": the time of the new key and, when "Use listed pose" is ticked, the library
// pose and the joint subset it is applied with (new subsets can be added here).
class AddKeyFrameDialog : public QDialog {
    Q_OBJECT
  public:
    AddKeyFrameDialog(const AddKeyFrameRequest& request, Prompts& prompts,
                      QWidget* parent = nullptr);
    AddKeyFrameResult chosen() const;
    void accept() override;

  private:
    bool checkTime();
    void followCheckBox();

    Prompts& prompts_;
    AddKeyFrameRequest request_;
    dialog::ValueRange range_;
    QLineEdit* time_;
    QCheckBox* useListed_;
    QComboBox* poses_;
    QComboBox* subsets_;
    QPushButton* addSubset_;
    FocusOutCheck* check_;
};

}  // namespace kinemor::ui
