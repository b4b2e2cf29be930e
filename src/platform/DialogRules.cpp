/*
 * Holds the checks and list handling behind the editor's dialogs, without drawing anything itself.
 * Typed text goes through a check that returns a refusal, or none when the input is acceptable.
 * The two asking loops show that refusal through the prompts and ask again until the input passes
 * or the user cancels. Sorting, insertion and duplicate checks on pose names share one case
 * folding, so they agree on which names are equal. The remembered selections are the only state
 * kept between calls, and a dialog has to open its base before using its slots.
 */
#include "platform/DialogRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/Numbers.h"

namespace kinemor::dialog {

namespace {

// The refusals view string literals, so a returned copy stays valid for as long as the program
// runs.
constexpr Refusal kOutsideRange{"Outside allowed range", "Value error"};
constexpr Refusal kLengthTooShort{"Minimum allowed length = 3", "Length error"};
constexpr Refusal kNoPoseName{"No name supplied", "Add Pose to Library"};
constexpr Refusal kPoseNameTaken{"Name not unique", "Add Pose to Library"};
constexpr Refusal kPoseNameTooLong{"Name too long", "Add Pose to Library"};
constexpr Refusal kNoSubsetName{"No name provided", "Subset definition error"};
constexpr Refusal kSubsetNameTaken{"Name is not unique", "Subset definition error"};

int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Lower case of an 8-bit character: ASCII and the Latin-1 capitals (except the multiplication
// sign, which shares their block).
unsigned char foldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // In Latin-1 the small letter also lies 32 above its capital, so 0xC4 becomes 0xE4. 0xDF is
    // left out because it is already a small letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    return c;
}

}  // namespace

ValueRange proposeRange(int minimum, int maximum) {
    ValueRange range;
    range.minimum = minimum;
    // The sum is formed in 64 bits, so a minimum at the top of int stays there instead of
    // overflowing.
    range.maximum = maximum < minimum ? clampToInt(std::int64_t{minimum} + 1) : maximum;
    // The span of two ints can exceed int. It is never negative here, so halving rounds down even
    // below zero: -5..-2 has span 3 and proposes -4.
    const std::int64_t span = std::int64_t{range.maximum} - range.minimum;
    range.proposal = clampToInt(range.minimum + span / 2);
    return range;
}

std::string rangeText(const ValueRange& range) {
    char text[64];
    std::snprintf(text, sizeof text, "Allowed values in range %d..%d", range.minimum,
                  range.maximum);
    return text;
}

int readNumber(std::string_view text) {
    // parseInt needs a terminated text; numbers longer than this are clamped anyway.
    char buffer[64] = {};
    // At most 63 characters are copied, which leaves the last zero byte as the terminator.
    const std::size_t n = std::min(text.size(), sizeof buffer - 1);
    std::copy_n(text.begin(), n, buffer);
    return parseInt(buffer);
}

std::optional<Refusal> checkValue(std::string_view text, const ValueRange& range) {
    const int value = readNumber(text);
    if (value < range.minimum || value > range.maximum)
        return kOutsideRange;
    return std::nullopt;
}

std::optional<LengthRefusal> checkLength(std::string_view text) {
    // Text without a number reads as 0, so it is refused as too short and replaced by 3.
    const int length = readNumber(text);
    if (length < kMinimumLength)
        return LengthRefusal{kLengthTooShort, std::to_string(kMinimumLength)};
    if (length > kMaximumLength)
        return LengthRefusal{kOutsideRange, std::to_string(kMaximumLength)};
    return std::nullopt;
}

bool isMissingName(std::string_view name) {
    bool onlySpaces = true;
    for (const char ch : name) {
        // Without the cast, Latin-1 letters could be negative where char is signed and would be
        // taken for control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32)
            return true;
        if (c != ' ')
            onlySpaces = false;
    }
    return onlySpaces;
}

std::optional<Refusal> checkPoseNameLength(std::string_view name) {
    if (name.size() > kLongestPoseName)
        return kPoseNameTooLong;
    return std::nullopt;
}

std::optional<Refusal> checkNewPoseName(std::string_view name,
                                        const std::vector<std::string>& poseNames) {
    if (isMissingName(name))
        return kNoPoseName;
    if (const auto refusal = checkPoseNameLength(name))
        return refusal;
    for (const auto& listed : poseNames) {
        if (equalIgnoringCase(listed, name))
            return kPoseNameTaken;
    }
    return std::nullopt;
}

std::optional<Refusal> checkNewSubsetName(std::string_view name,
                                          const std::vector<std::string>& subsetNames) {
    if (isMissingName(name))
        return kNoSubsetName;
    if (std::find(subsetNames.begin(), subsetNames.end(), name) != subsetNames.end())
        return kSubsetNameTaken;
    return std::nullopt;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldCase(static_cast<unsigned char>(x)) ==
                      foldCase(static_cast<unsigned char>(y));
           });
}

bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return foldCase(static_cast<unsigned char>(x)) < foldCase(static_cast<unsigned char>(y));
    });
}

void sortNames(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return lessIgnoringCase(a, b);
    });
}

int sortedInsertPosition(const std::vector<std::string>& names, std::string_view name) {
    // The list must already be in sortNames order, as this is a binary search. Joining "arm",
    // "Leg" with "leg" gives 2, behind its equal.
    const auto at = std::upper_bound(
        names.begin(), names.end(), name,
        [](std::string_view n, const std::string& listed) { return lessIgnoringCase(n, listed); });
    return static_cast<int>(at - names.begin());
}

std::vector<std::string> jointEntries(const std::vector<std::string>& boneNames) {
    std::vector<std::string> entries{std::string(kRootEntry), std::string(kPelvisEntry)};
    entries.insert(entries.end(), boneNames.begin(), boneNames.end());
    return entries;
}

std::string subsetMask(int bodyType, const std::vector<int>& selectedEntries) {
    if (selectedEntries.empty())
        return {};
    // Entry n sits at position n + 1, after the body type digit. Body type 1 with entries 0 and 3
    // gives "11001" followed by 27 zeros.
    std::string mask(kMaskEntries + 1, '0');
    mask[0] = bodyType == 1 ? '1' : '0';
    for (const int entry : selectedEntries) {
        if (entry >= 0 && entry < kMaskEntries)
            mask[static_cast<std::size_t>(entry) + 1] = '1';
    }
    return mask;
}

std::optional<std::string> askNewPoseName(Prompts& prompts,
                                          const std::vector<std::string>& poseNames) {
    for (;;) {
        auto name = prompts.inputName();
        if (!name)
            return std::nullopt;
        const auto refusal = checkNewPoseName(*name, poseNames);
        if (!refusal)
            return name;
        prompts.message(refusal->text, refusal->caption, kRefusalIcon);
    }
}

std::optional<SubsetDefinition> askNewSubset(Prompts& prompts, const SelectSubsetRequest& request,
                                             const std::vector<std::string>& subsetNames) {
    auto subset = prompts.selectSubset(request);
    if (!subset || subset->mask.empty())
        return std::nullopt;
    // The name that came with the subset is checked first, so the name prompt appears only after a
    // refusal. The chosen mask is kept through all retries.
    for (;;) {
        const auto refusal = checkNewSubsetName(subset->name, subsetNames);
        if (!refusal)
            return subset;
        prompts.message(refusal->text, refusal->caption, kRefusalIcon);
        auto name = prompts.inputName();
        if (!name)
            return std::nullopt;
        subset->name = std::move(*name);
    }
}

void RememberedSelections::open(int base) {
    if (!started_) {
        entries_.fill(0);
        started_ = true;
    }
    // Only the base changes on later openings, so earlier selections survive.
    entries_[0] = base;
}

int RememberedSelections::position(int slot) const {
    const int at = entries_[0] + slot;
    // Position 0 is refused because it holds the base, which a stored index would overwrite. With
    // base 2, slot 1 maps to 3, while slot 21 falls past the end and gives -1.
    return at >= 1 && at < kEntries ? at : -1;
}

int RememberedSelections::indexFor(int slot, int count) const {
    const int at = position(slot);
    // An empty list must leave here, since std::clamp needs an upper bound no lower than 0. A
    // remembered 7 in a list of 5 opens at 4, and the table keeps the 7.
    if (count <= 0 || at < 0)
        return 0;
    return std::clamp(entries_[static_cast<std::size_t>(at)], 0, count - 1);
}

void RememberedSelections::store(int slot, int index) {
    const int at = position(slot);
    if (at >= 0)
        entries_[static_cast<std::size_t>(at)] = index;
}

int RememberedSelections::entry(int i) const {
    return i >= 0 && i < kEntries ? entries_[static_cast<std::size_t>(i)] : 0;
}

}  // namespace kinemor::dialog
