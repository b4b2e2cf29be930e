#pragma once

#include "platform/Prompts.h"

namespace kinemor {

// Prompts for work done without a user: every question is answered No or Cancel and messages
// are only counted. Readers run through it to learn whether a file gave any message.
class SilentPrompts : public Prompts {
  public:
    void message(std::string_view, std::string_view, PromptIcon) override { ++messages; }
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    std::optional<std::filesystem::path> openFile(const FileRequest&) override { return {}; }
    std::optional<std::filesystem::path> saveFile(const FileRequest&) override { return {}; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return {}; }
    void about() override {}
    std::optional<SelectPoseResult> selectPose(const SelectPoseRequest&) override { return {}; }
    std::optional<SubsetDefinition> selectSubset(const SelectSubsetRequest&) override { return {}; }
    std::optional<std::string> inputName() override { return {}; }
    std::optional<AddKeyFrameResult> addKeyFrame(const AddKeyFrameRequest&) override { return {}; }
    std::optional<NewKeyFrameResult> newKeyFrame(const NewKeyFrameRequest&) override { return {}; }
    std::optional<ChangePropResult> changeProp(const ChangePropRequest&) override { return {}; }
    std::optional<int> inputValue(const IntValueRequest&) override { return {}; }
    std::optional<int> selectSkill(const SelectSkillRequest&) override { return {}; }

    int messages = 0;
};

}  // namespace kinemor
