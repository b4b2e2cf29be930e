#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NameTable.h"
#include "platform/Prompts.h"

// The rules of the editor's dialogs that do not depend on how they look: titles and texts, the
// proposed values and ranges, the checks with their messages, the joint subset masks, and the
// table of remembered list selections. The Qt dialogs and the request builders share them.
namespace kinemor::dialog {

inline constexpr std::string_view kAboutTitle = "Kinemor-ium";
inline constexpr std::string_view kAboutText = "Kinemor-ium Version 6.4";
inline constexpr std::string_view kSelectPoseTitle = "Access Pose Library";
inline constexpr std::string_view kSelectSubsetTitle = "Select joints required for subset";
inline constexpr std::string_view kInputNameTitle = "Input name";
inline constexpr std::string_view kAddKeyFrameTitle = "Add Key Frame";
inline constexpr std::string_view kNewKeyFrameTitle = "New Key Frame";
inline constexpr std::string_view kChangePropTitle = "Add Mesh";
inline constexpr std::string_view kSelectSkillTitle = "Select required skill";

// The first two entries of every joint list: the root and pelvis translations.
inline constexpr std::string_view kRootEntry = "root   - translate";
inline constexpr std::string_view kPelvisEntry = "pelvis - translate";

// A refused input: the message and the caption of its message box.
struct Refusal {
    std::string_view text;
    std::string_view caption;

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// Validation messages use the warning icon.
inline constexpr PromptIcon kRefusalIcon = PromptIcon::Warning;

// The range a value dialog offers and the value it proposes. A maximum below the minimum
// becomes minimum + 1; the proposal is the middle, rounded down.
struct ValueRange {
    int minimum = 0;
    int maximum = 0;
    int proposal = 0;

    friend bool operator==(const ValueRange&, const ValueRange&) = default;
};
ValueRange proposeRange(int minimum, int maximum);
// "Allowed values in range 8..9".
std::string rangeText(const ValueRange& range);

// A number edit's text read as a decimal integer (its leading number, 0 when there is none).
int readNumber(std::string_view text);
// "Outside allowed range" (caption "Value error") when the text's number is not in the range.
std::optional<Refusal> checkValue(std::string_view text, const ValueRange& range);

// Sequence lengths of "New Key Frame". Longer animations are refused: converting one allocates
// a pose per frame, and the scaling command allows no more either.
inline constexpr int kInitialLength = 30;
inline constexpr int kMinimumLength = 3;
inline constexpr int kMaximumLength = 99999;

// A refused length and the text the edit is set back to.
struct LengthRefusal {
    Refusal refusal;
    std::string replacement;

    friend bool operator==(const LengthRefusal&, const LengthRefusal&) = default;
};
// Below 3: "Minimum allowed length = 3" ("Length error"), back to 3. Above 99999: "Outside
// allowed range" ("Value error"), back to 99999.
std::optional<LengthRefusal> checkLength(std::string_view text);

// A name that is empty once spaces are trimmed, or that holds a character below 32, would be
// saved as a line the pose library cannot read back: it counts as no name at all.
bool isMissingName(std::string_view name);
// Pose names are kept in a name table, which stores a longer text as "too long": a second long
// name would then duplicate the first. Such a name gives "Name too long" ("Add Pose to Library").
inline constexpr std::size_t kLongestPoseName = NameTable::kMaxNameLength;
std::optional<Refusal> checkPoseNameLength(std::string_view name);
// A new pose name: missing gives "No name supplied"; one already listed, compared without regard
// to case, "Name not unique"; a name too long as above (caption "Add Pose to Library").
std::optional<Refusal> checkNewPoseName(std::string_view name,
                                        const std::vector<std::string>& poseNames);
// A new subset name: missing gives "No name provided"; one the body type already has (exact
// comparison) "Name is not unique" (caption "Subset definition error").
std::optional<Refusal> checkNewSubsetName(std::string_view name,
                                          const std::vector<std::string>& subsetNames);

// Comparison of 8-bit names without regard to case; letters of Latin-1 fold as well as ASCII.
bool equalIgnoringCase(std::string_view a, std::string_view b);
bool lessIgnoringCase(std::string_view a, std::string_view b);
// The order of a sorted list: case-insensitive, equal names keep their order.
void sortNames(std::vector<std::string>& names);
// Where a name joins a sorted list: after the entries that do not sort after it.
int sortedInsertPosition(const std::vector<std::string>& names, std::string_view name);

// Entries of the joint list a mask records: the two translations and 29 joints.
inline constexpr int kMaskEntries = 31;
// The joint list of a skeleton: root and pelvis translations, then the bone names in order.
std::vector<std::string> jointEntries(const std::vector<std::string>& boneNames);
// The mask of the selected joint list entries: the body type digit, then '1' for each selected
// entry of the first 31 and '0' for the others. Empty when nothing is selected.
std::string subsetMask(int bodyType, const std::vector<int>& selectedEntries);

// Asks "Input name" until a name passes checkNewPoseName or the user cancels; each refused name
// is reported in a message box.
std::optional<std::string> askNewPoseName(Prompts& prompts,
                                          const std::vector<std::string>& poseNames);
// Asks for a new joint subset: "Select joints required for subset", then "Input name" as long as
// the name is refused. None when cancelled or when no joint was selected (no message then).
std::optional<SubsetDefinition> askNewSubset(Prompts& prompts, const SelectSubsetRequest& request,
                                             const std::vector<std::string>& subsetNames);

// The table of remembered list selections, kept for the whole run. Entry 0 is the base of the
// dialog that opened last; list slot k of that dialog uses entry base + k. The pose library
// dialog uses base 0 for adults and 2 for children, "Add Mesh" base 0 (so it shares the adult
// pose library dialog's entries).
class RememberedSelections {
  public:
    static constexpr int kEntries = 23;
    static constexpr int kAdultPoseBase = 0;
    static constexpr int kChildPoseBase = 2;
    static constexpr int kChangePropBase = 0;

    // A dialog starts using the table; the first start of all sets the remembered entries to 0.
    void open(int base);
    // The index a list of count items opens at for the slot: the remembered index limited to the
    // list, 0 for an empty list or a negative index.
    int indexFor(int slot, int count) const;
    // Remembers the index chosen in the slot's list.
    void store(int slot, int index);

    int entry(int i) const;

  private:
    int position(int slot) const;

    std::array<int, kEntries> entries_{};
    bool started_ = false;
};

}  // namespace kinemor::dialog
