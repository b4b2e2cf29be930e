/*
 * Plays the user in tests: each kind of prompt has its own queue of answers, filled beforehand and
 * used up from the front. A call first notes what it was asked and then takes the next answer, so
 * the record is complete even when the script has run out. A hand-set clock is included for code
 * that depends on time.
 */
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
// question with its caption and every dialog's request. An unscripted question answers No, an
// unscripted dialog Cancel.
class ScriptedPrompts final : public Prompts {
  public:
    // One message or question as shown. Both kinds share one list, which keeps their order
    // relative to each other.
    struct Shown {
        std::string text;
        std::string caption;
        PromptIcon icon = PromptIcon::None;
        bool question = false;

        // Compares all four fields, so a test can match a whole list of entries at once.
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    // Copies the text and caption, because a string_view may point at storage that is gone by the
    // time the test looks.
    void message(std::string_view text, std::string_view caption, PromptIcon icon) override {
        shown.push_back({std::string(text), std::string(caption), icon, false});
    }
    // Uses up an answer for each question, whatever its text, so yesNoAnswers must follow the
    // order in which the questions come.
    bool askYesNo(std::string_view text, std::string_view caption) override {
        shown.push_back({std::string(text), std::string(caption), PromptIcon::Question, true});
        return take(yesNoAnswers).value_or(false);
    }
    std::optional<std::filesystem::path> openFile(const FileRequest& request) override {
        fileRequests.push_back(request);
        // The answer is an optional inside an optional: the outer one is empty when the script has
        // run out, the inner one when the test scripted a Cancel. value_or folds both into Cancel.
        // With one path queued, the first call returns it and the second is cancelled.
        return take(openAnswers).value_or(std::nullopt);
    }
    // Requests go to the same list as those of openFile, but answers come from a separate queue,
    // so a save never uses up an answer meant for an open.
    std::optional<std::filesystem::path> saveFile(const FileRequest& request) override {
        fileRequests.push_back(request);
        return take(saveAnswers).value_or(std::nullopt);
    }
    // Records the colour the dialog would start with; it is not handed back on Cancel.
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override {
        colourRequests.push_back(initial);
        return take(colourAnswers).value_or(std::nullopt);
    }
    void about() override { ++aboutShown; }
    std::optional<SelectPoseResult> selectPose(const SelectPoseRequest& request) override {
        selectPoseRequests.push_back(request);
        return take(selectPoseAnswers).value_or(std::nullopt);
    }
    std::optional<SubsetDefinition> selectSubset(const SelectSubsetRequest& request) override {
        selectSubsetRequests.push_back(request);
        return take(selectSubsetAnswers).value_or(std::nullopt);
    }
    // There is no request to keep, so a counter shows how often the dialog was opened.
    std::optional<std::string> inputName() override {
        ++inputNameShown;
        return take(inputNameAnswers).value_or(std::nullopt);
    }
    std::optional<AddKeyFrameResult> addKeyFrame(const AddKeyFrameRequest& request) override {
        addKeyFrameRequests.push_back(request);
        return take(addKeyFrameAnswers).value_or(std::nullopt);
    }
    std::optional<NewKeyFrameResult> newKeyFrame(const NewKeyFrameRequest& request) override {
        newKeyFrameRequests.push_back(request);
        return take(newKeyFrameAnswers).value_or(std::nullopt);
    }
    std::optional<ChangePropResult> changeProp(const ChangePropRequest& request) override {
        changePropRequests.push_back(request);
        return take(changePropAnswers).value_or(std::nullopt);
    }
    // A scripted 0 is a real answer and stays distinct from Cancel, which is an empty optional.
    std::optional<int> inputValue(const IntValueRequest& request) override {
        inputValueRequests.push_back(request);
        return take(inputValueAnswers).value_or(std::nullopt);
    }
    std::optional<int> selectSkill(const SelectSkillRequest& request) override {
        selectSkillRequests.push_back(request);
        return take(selectSkillAnswers).value_or(std::nullopt);
    }

    // Messages only (questions left out).
    std::vector<Shown> messages() const {
        // Returns copies in the order shown, so the result stays valid when more prompts follow.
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
    // Queues are deques because answers leave at the front while a test adds them at the back.
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<std::filesystem::path>> openAnswers;
    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;

    // Dialogs: the requests they were opened with and the answers they give, in order.
    int aboutShown = 0;
    int inputNameShown = 0;
    std::vector<SelectPoseRequest> selectPoseRequests;
    std::vector<SelectSubsetRequest> selectSubsetRequests;
    std::vector<AddKeyFrameRequest> addKeyFrameRequests;
    std::vector<NewKeyFrameRequest> newKeyFrameRequests;
    std::vector<ChangePropRequest> changePropRequests;
    std::vector<IntValueRequest> inputValueRequests;
    std::vector<SelectSkillRequest> selectSkillRequests;
    // An empty optional in one of these queues is a Cancel at that place in the order. Use it to
    // cancel one dialog and still answer a later one of the same kind.
    std::deque<std::optional<SelectPoseResult>> selectPoseAnswers;
    std::deque<std::optional<SubsetDefinition>> selectSubsetAnswers;
    std::deque<std::optional<std::string>> inputNameAnswers;
    std::deque<std::optional<AddKeyFrameResult>> addKeyFrameAnswers;
    std::deque<std::optional<NewKeyFrameResult>> newKeyFrameAnswers;
    std::deque<std::optional<ChangePropResult>> changePropAnswers;
    std::deque<std::optional<int>> inputValueAnswers;
    std::deque<std::optional<int>> selectSkillAnswers;

  private:
    // Removes and returns the front answer, or gives an empty optional and changes nothing when
    // the queue is empty.
    template <typename T>
    static std::optional<T> take(std::deque<T>& answers) {
        if (answers.empty())
            return std::nullopt;
        // The value has to be moved out first, since pop_front destroys the element.
        T value = std::move(answers.front());
        answers.pop_front();
        return value;
    }
};

// A clock the test moves by hand.
class ManualClock final : public Clock {
  public:
    // Reading does not advance the time, so code that waits for it to pass makes no progress until
    // the test changes now. The value is 32 bits wide and wraps to 0 after 4294967295.
    std::uint32_t milliseconds() const override { return now; }
    std::uint32_t now = 0;
};

}  // namespace kinemor::testing
