#pragma once

#include <QWidget>

#include "platform/Prompts.h"

namespace kinemor {

// Message boxes, file dialogs and the colour dialog of the editor window, parented to it.
class ShellPrompts final : public Prompts {
  public:
    explicit ShellPrompts(QWidget* parent) : parent_(parent) {}

    void message(std::string_view text, std::string_view caption, PromptIcon icon) override;
    bool askYesNo(std::string_view text, std::string_view caption) override;
    std::optional<std::filesystem::path> openFile(const FileRequest& request) override;
    std::optional<std::filesystem::path> saveFile(const FileRequest& request) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;

  private:
    std::optional<std::filesystem::path> runFileDialog(const FileRequest& request, bool save);
    QWidget* parent_;
};

}  // namespace kinemor
