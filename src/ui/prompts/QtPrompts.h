#pragma once

#include "platform/Prompts.h"

class QWidget;

namespace kinemor::ui {

// The editor's answers to Prompts: message boxes, file and colour dialogs of Qt, and the
// editor's own dialogs, all modal. Validation messages of a dialog and the dialogs it opens
// itself (new names, new subsets) go through this object as well, and open over that dialog;
// everything else opens over the window given here.
class QtPrompts final : public Prompts {
  public:
    explicit QtPrompts(QWidget* window = nullptr) : window_(window) {}

    void setWindow(QWidget* window) { window_ = window; }

    void message(std::string_view text, std::string_view caption, PromptIcon icon) override;
    bool askYesNo(std::string_view text, std::string_view caption) override;
    std::optional<std::filesystem::path> openFile(const FileRequest& request) override;
    std::optional<std::filesystem::path> saveFile(const FileRequest& request) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;

    void about() override;
    std::optional<SelectPoseResult> selectPose(const SelectPoseRequest& request) override;
    std::optional<SubsetDefinition> selectSubset(const SelectSubsetRequest& request) override;
    std::optional<std::string> inputName() override;
    std::optional<AddKeyFrameResult> addKeyFrame(const AddKeyFrameRequest& request) override;
    std::optional<NewKeyFrameResult> newKeyFrame(const NewKeyFrameRequest& request) override;
    std::optional<ChangePropResult> changeProp(const ChangePropRequest& request) override;
    std::optional<int> inputValue(const IntValueRequest& request) override;
    std::optional<int> selectSkill(const SelectSkillRequest& request) override;

  private:
    std::optional<std::filesystem::path> runFileDialog(const FileRequest& request, bool save);
    // The open modal dialog, if any, else the window.
    QWidget* owner() const;

    QWidget* window_;
};

}  // namespace kinemor::ui
