#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Prompts.h"

namespace kinemor::testing {

// Prompts answered from a script the test sets up beforehand, recording every message and
// question with its caption. An unscripted question answers No, an unscripted dialog Cancel.
class ScriptedPrompts final : public Prompts {
  public:
    struct Shown {
        std::string text;
        std::string caption;
        PromptIcon icon = PromptIcon::None;
        bool question = false;

        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void message(std::string_view text, std::string_view caption, PromptIcon icon) override {
        shown.push_back({std::string(text), std::string(caption), icon, false});
    }
    bool askYesNo(std::string_view text, std::string_view caption) override {
        shown.push_back({std::string(text), std::string(caption), PromptIcon::Question, true});
        return take(yesNoAnswers).value_or(false);
    }
    std::optional<std::filesystem::path> openFile(const FileRequest& request) override {
        fileRequests.push_back(request);
        return take(openAnswers).value_or(std::nullopt);
    }
    std::optional<std::filesystem::path> saveFile(const FileRequest& request) override {
        fileRequests.push_back(request);
        return take(saveAnswers).value_or(std::nullopt);
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override {
        colourRequests.push_back(initial);
        return take(colourAnswers).value_or(std::nullopt);
    }

    // Messages only (questions left out).
    std::vector<Shown> messages() const {
        std::vector<Shown> out;
        for (const auto& s : shown) {
            if (!s.question)
                out.push_back(s);
        }
        return out;
    }

    std::vector<Shown> shown;
    std::vector<FileRequest> fileRequests;
    std::vector<std::uint32_t> colourRequests;
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<std::filesystem::path>> openAnswers;
    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;

  private:
    template <typename T>
    static std::optional<T> take(std::deque<T>& answers) {
        if (answers.empty())
            return std::nullopt;
        T value = std::move(answers.front());
        answers.pop_front();
        return value;
    }
};

// A clock the test moves by hand.
class ManualClock final : public Clock {
  public:
    std::uint32_t milliseconds() const override { return now; }
    std::uint32_t now = 0;
};

}  // namespace kinemor::testing
