#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kinemor {

// Icon of a message box.
enum class PromptIcon { None, Information, Warning, Error, Question };

// An open or save file dialog: its title, the filter list ("Text (*.txt)", one filter per line,
// the first one selected), the extension added to a typed name without one, and the file name
// or folder the dialog starts from.
struct FileRequest {
    std::string title;
    std::string filters;
    std::string defaultExtension;
    std::filesystem::path initialPath;
};

// Every message box, question, file dialog and dialog the model's commands need, as plain
// functions with results. The editor answers with real windows; tests answer from a script.
// Every text and caption arrives exactly as the user is to see it.
class Prompts {
  public:
    virtual ~Prompts() = default;

    // A modal message with an OK button.
    virtual void message(std::string_view text, std::string_view caption, PromptIcon icon) = 0;
    // A modal question with Yes and No buttons; true for Yes.
    virtual bool askYesNo(std::string_view text, std::string_view caption) = 0;
    // The chosen file, or none on Cancel.
    virtual std::optional<std::filesystem::path> openFile(const FileRequest& request) = 0;
    virtual std::optional<std::filesystem::path> saveFile(const FileRequest& request) = 0;
    // A colour 0x00BBGGRR starting from initial, or none on Cancel.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
};

}  // namespace kinemor
