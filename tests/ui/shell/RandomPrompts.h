/*
 * Stands in for the user at every dialog the editor asks for, so that commands run to their end
 * unattended. Each answer counts itself and then builds a result from the lists and limits in the
 * request; where a choice is needed and nothing is offered, it answers as Cancel. Paths handed out
 * for saving are remembered and can come back later as files to open or replace. The engine
 * belongs to the caller and is shared with it, so the number and order of draws here also shape
 * the caller's later choices.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/DialogRules.h"
#include "platform/Prompts.h"

namespace kinemor::testing {

// Prompts that answer like a user who clicks about: Cancel about one time in four, otherwise any
// answer the real dialog could give (a listed entry or a new name, a value in range). Files to
// open come from a list of damaged and sound inputs; files to save go to a scratch folder, now
// and then to a place that cannot be written. Every answer comes from the one random engine, so
// a walk replays from its seed.
class RandomPrompts final : public Prompts {
  public:
    RandomPrompts(std::mt19937& random, std::vector<std::filesystem::path> openable,
                  std::filesystem::path saveFolder)
        : random_(random), openable_(std::move(openable)), saveFolder_(std::move(saveFolder)) {}

    // Read by the walk for its closing summary. Cancelled dialogs count too, as the counters go up
    // first.
    int messages = 0;
    int questions = 0;
    int dialogs = 0;

    void message(std::string_view, std::string_view, PromptIcon) override { ++messages; }
    bool askYesNo(std::string_view, std::string_view) override {
        ++questions;
        return chance(2);
    }
    std::optional<std::filesystem::path> openFile(const FileRequest&) override {
        ++dialogs;
        if (cancelled() || openable_.empty())
            return std::nullopt;
        if (chance(20))
            return saveFolder_ / "missing" / "nothing.here";
        // A remembered path may name no file, because it is noted before the save is tried. Once
        // something is written, about 64 in 100 calls get past all these cases to the prepared
        // list (0.75 x 0.95 x 0.9).
        if (chance(10) && !written_.empty())
            return pick(written_);
        return pick(openable_);
    }
    std::optional<std::filesystem::path> saveFile(const FileRequest& request) override {
        ++dialogs;
        if (cancelled())
            return std::nullopt;
        // Nothing can be created below a regular file, so the save has to fail; without inputs the
        // folder itself is given as the file name.
        if (chance(15))  // a folder where a file stands
            return openable_.empty() ? saveFolder_ : openable_.front() / "below-a-file";
        if (chance(4) && !written_.empty())
            return pick(written_);  // replaces an earlier one
        // The request names its extension without a dot: "abc" becomes ".abc". One time in six
        // ".x" takes its place.
        const std::string extension = chance(6) ? std::string(".x")
                                      : request.defaultExtension.empty()
                                          ? std::string()
                                          : "." + request.defaultExtension;
        // Only 41 numbers exist, so a long walk also hits earlier names here and overwrites them.
        // Repeats enter written_ again and are then picked more often.
        const auto path = saveFolder_ / ("out" + std::to_string(number(0, 40)) + extension);
        written_.push_back(path);
        return path;
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override {
        ++dialogs;
        if (cancelled())
            return std::nullopt;
        return static_cast<std::uint32_t>(number(0, 0xFFFFFF));
    }
    void about() override { ++dialogs; }
    std::optional<SelectPoseResult> selectPose(const SelectPoseRequest& request) override {
        ++dialogs;
        if (cancelled())
            return std::nullopt;
        SelectPoseResult result;
        // When storing, a new name goes with the index one past the last pose: with 3 poses a new
        // one gets 3, a listed one 0 to 2. With no poses the name has to be new.
        if (!request.applyMode && (request.poseNames.empty() || chance(2))) {
            result.poseName = newName();
            result.poseIndex = static_cast<int>(request.poseNames.size());
        } else if (request.poseNames.empty()) {
            // Only apply mode gets here, and there is no pose to apply.
            return std::nullopt;
        } else {
            result.poseIndex = index(request.poseNames.size());
            result.poseName = request.poseNames[static_cast<std::size_t>(result.poseIndex)];
        }
        if (request.applyMode && !request.subsetNames.empty()) {
            result.subsetIndex = index(request.subsetNames.size());
            result.subsetName = request.subsetNames[static_cast<std::size_t>(result.subsetIndex)];
        }
        // The callback adds a subset while the dialog counts as open. The result keeps the subset
        // chosen before, from the list as the request gave it.
        if (request.addSubset && chance(8)) {
            const auto subset = randomSubset(request.bodyType);
            request.addSubset(subset.name, subset.mask);
        }
        return result;
    }
    std::optional<SubsetDefinition> selectSubset(const SelectSubsetRequest& request) override {
        ++dialogs;
        if (cancelled())
            return std::nullopt;
        return randomSubset(request.bodyType);
    }
    std::optional<std::string> inputName() override {
        ++dialogs;
        if (cancelled())
            return std::nullopt;
        return newName();
    }
    std::optional<AddKeyFrameResult> addKeyFrame(const AddKeyFrameRequest& request) override {
        ++dialogs;
        // A reversed range would break number(), so it is answered as Cancel.
        if (cancelled() || request.maximum < request.minimum)
            return std::nullopt;
        AddKeyFrameResult result;
        result.time = number(request.minimum, request.maximum);
        // The list is checked before the draw, so pick() below is not called on an empty list.
        result.useListedPose = !request.poseNames.empty() && chance(2);
        if (result.useListedPose) {
            result.poseName = pick(request.poseNames);
            if (!request.subsetNames.empty())
                result.subsetName = pick(request.subsetNames);
        }
        return result;
    }
    std::optional<NewKeyFrameResult> newKeyFrame(const NewKeyFrameRequest& request) override {
        ++dialogs;
        if (cancelled() || request.poseNames.empty())
            return std::nullopt;
        NewKeyFrameResult result;
        // Mostly short animations; a long one now and then.
        result.length = chance(100) ? number(dialog::kMinimumLength, dialog::kMaximumLength)
                                    : number(dialog::kMinimumLength, 120);
        result.startPose = pick(request.poseNames);
        // The two poses are drawn independently, so start and finish can be the same.
        if (!request.singlePose)
            result.finishPose = pick(request.poseNames);
        return result;
    }
    std::optional<ChangePropResult> changeProp(const ChangePropRequest& request) override {
        ++dialogs;
        if (cancelled() || request.meshNames.empty() || request.textureNames.empty())
            return std::nullopt;
        ChangePropResult result;
        result.meshIndex = index(request.meshNames.size());
        result.meshName = request.meshNames[static_cast<std::size_t>(result.meshIndex)];
        result.textureIndex = index(request.textureNames.size());
        result.textureName = request.textureNames[static_cast<std::size_t>(result.textureIndex)];
        return result;
    }
    std::optional<int> inputValue(const IntValueRequest& request) override {
        ++dialogs;
        if (cancelled())
            return std::nullopt;
        const dialog::ValueRange range = dialog::proposeRange(request.minimum, request.maximum);
        return number(range.minimum, range.maximum);
    }
    std::optional<int> selectSkill(const SelectSkillRequest& request) override {
        ++dialogs;
        if (cancelled() || request.skillNames.empty())
            return std::nullopt;
        return index(request.skillNames.size());
    }

  private:
    bool chance(int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(random_) == 1; }
    bool cancelled() { return chance(4); }
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // The size must be above 0, since number(0, -1) is not a valid range; the callers test their
    // lists first.
    int index(std::size_t size) { return number(0, static_cast<int>(size) - 1); }
    template <typename T>
    const T& pick(const std::vector<T>& list) {
        return list[static_cast<std::size_t>(index(list.size()))];
    }
    std::string newName() {
        static const char* const kNames[] = {"",      "  ",        "a",        "Default", "Stand",
                                             "x y z", "tab\there", "%percent", "long"};
        std::string name = kNames[index(std::size(kNames))];
        // "long" is only a marker: it is replaced by 60 to 300 letters to try names of unusual
        // length.
        if (name == "long")
            name.assign(static_cast<std::size_t>(number(60, 300)), 'n');
        return name + (chance(2) ? std::to_string(number(0, 9)) : std::string());
    }
    SubsetDefinition randomSubset(int bodyType) {
        SubsetDefinition subset{newName(), {}};
        if (!chance(5)) {
            subset.mask = std::to_string(bodyType);
            // Starts at 1 because the body type fills the first place: a one-digit type and 31
            // drawn digits make 32 characters. One subset in five keeps an empty mask instead.
            for (int i = 1; i < 32; ++i)
                subset.mask += chance(2) ? '1' : '0';
        }
        return subset;
    }

    // A reference, not a copy: a copied engine would repeat the very numbers the walk draws. It
    // must outlive this object.
    std::mt19937& random_;
    std::vector<std::filesystem::path> openable_;
    std::filesystem::path saveFolder_;
    // Grows over the whole walk and outlasts window restarts, so a new window can be given files
    // from an earlier one.
    std::vector<std::filesystem::path> written_;
};

}  // namespace kinemor::testing
