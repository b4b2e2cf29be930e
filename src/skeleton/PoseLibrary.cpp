/*
 * Keeps named poses and joint subsets in memory, and reads and writes them as line-based text.
 * Poses and names grow in step, and names and masks alternate in one table, so each addition must
 * keep those pairings. Lookups filter by body type, which a stored pose carries in its time field
 * and a mask in its first character. Loading checks the header before it replaces anything, and
 * saving clears the modified flag only once the file is committed.
 */
#include "skeleton/PoseLibrary.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "core/ByteSource.h"
#include "core/LineTokenizer.h"
#include "core/Numbers.h"
#include "core/SafeFile.h"
#include "core/TextOutput.h"

namespace kinemor {

namespace {

constexpr std::string_view kNotFound = "Load Poses:\nPose library not found";
constexpr std::string_view kNotALibrary = "Load Poses:\nFile is not a Pose library";
constexpr std::string_view kDataError = "Load Poses:\nData error";
constexpr std::string_view kNoData = "Load Poses:\nPose library contains no data";
constexpr std::string_view kSaveFailed = "Save Poses:\nFailed to open file for write";

constexpr std::string_view kMagic = "POSELIBRARY2";
constexpr std::string_view kOldMagic = "POSELIBRARY";

// In a library pose, time holds a body type instead of a frame. The value -1, which load gives to
// poses from old files, fits both body types.
bool matchesBodyType(const Pose& pose, int bodyType) {
    return pose.time == -1 || pose.time == bodyType;
}

// Number of lines the rest of a file can still hold: every line but the last needs a character
// and a line end.
long long linesLeft(std::FILE* file) {
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, position, SEEK_SET) != 0)
        return 0;
    // With 7 bytes left the result is 7 / 2 + 1 = 4, enough for four one-character lines of which
    // the last has no line end.
    return (static_cast<long long>(end) - position) / 2 + 1;
}

}  // namespace

namespace SubsetMask {

std::string all(int bodyType) {
    std::string mask(kLength, '1');
    // Works for a single digit only: adult gives '0' and 31 ones, child gives 32 ones.
    mask[0] = static_cast<char>('0' + bodyType);
    return mask;
}

bool isFor(std::string_view mask, int bodyType) {
    // Beyond 9 the sum below would leave the digits; 10 would look for a ':'.
    if (bodyType < 0 || bodyType > 9)
        return false;
    return mask.size() == static_cast<std::size_t>(kLength) &&
           mask[0] == static_cast<char>('0' + bodyType);
}

bool includes(std::string_view mask, int channel) {
    if (channel < kRootChannel || channel >= kJointCount)
        return false;
    // Joint 0 is at position 3 and joint 28 at 31. A channel past the end of a short mask counts
    // as not included.
    const auto position = static_cast<std::size_t>(maskPositionOfChannel(channel));
    return position < mask.size() && mask[position] == '1';
}

}  // namespace SubsetMask

// The save count and the last saved path stay, since they tell about files already written and not
// about the content.
void PoseLibrary::clear() {
    names_.clear();
    subsets_.clear();
    poses_.clear();
    path_.clear();
    modified_ = false;
    oldFormat_ = false;
}

void PoseLibrary::addPose(std::string_view name, const Pose& pose, int bodyType, bool asDefault) {
    modified_ = true;
    Pose& slot = poses_.append();
    names_.add(name);
    slot = pose;
    slot.time = bodyType;
    // addSubset sets the modified flag again, so the flag is cleared after it and not before.
    if (asDefault) {
        addSubset("All", SubsetMask::all(bodyType));
        modified_ = false;
    }
}

void PoseLibrary::addSubset(std::string_view name, std::string_view mask) {
    subsets_.add(name);
    subsets_.add(mask);
    modified_ = true;
}

void PoseLibrary::resetToDefaults(const Skeleton& adult, const Skeleton& child) {
    // This also empties the path, so a save without a path fails until one is given.
    clear();
    // Joints the skeletons do not have keep the identity rotation.
    Pose adultPose;
    adult.restPose(adultPose);
    addPose("Default", adultPose, kAdult, true);
    Pose childPose;
    child.restPose(childPose);
    addPose("Default", childPose, kChild, true);
}

int PoseLibrary::poseIndexFor(int k, int bodyType) const {
    if (k < 0)
        return -1;
    const int count = poseCount();
    for (int i = 0; i < count; ++i) {
        // k goes down only on poses that match, because && skips the decrement for the others.
        // With times 0, 1, 0, -1, body type 0 and k = 2, the matches are poses 0, 2 and 3, and the
        // result is 3.
        if (matchesBodyType(*poses_.get(i), bodyType) && k-- == 0)
            return i;
    }
    return -1;
}

std::optional<std::string_view> PoseLibrary::poseNameFor(int k, int bodyType) const {
    const int i = poseIndexFor(k, bodyType);
    if (i < 0)
        return std::nullopt;
    return names_.entry(i);
}

int PoseLibrary::subsetIndexFor(int k, int bodyType) const {
    if (k < 0)
        return -1;
    const int count = subsets_.count();
    // The bound i + 1 < count skips a last name that has no mask. The result is the entry index of
    // the name, so it is even: the second subset of the table gives 2, not 1.
    for (int i = 0; i + 1 < count; i += 2) {
        const auto mask = subsets_.entry(i + 1);
        if (mask && SubsetMask::isFor(*mask, bodyType) && k-- == 0)
            return i;
    }
    return -1;
}

std::optional<std::string_view> PoseLibrary::subsetNameFor(int k, int bodyType) const {
    const int i = subsetIndexFor(k, bodyType);
    if (i < 0)
        return std::nullopt;
    return subsets_.entry(i);
}

int PoseLibrary::findPose(std::string_view name, int bodyType) const {
    const int count = poseCount();
    for (int i = 0; i < count; ++i) {
        // Of several poses with the same name the first one wins; the same name may exist once
        // more for the other body type.
        if (matchesBodyType(*poses_.get(i), bodyType) && names_.entry(i) == name)
            return i;
    }
    return -1;
}

int PoseLibrary::findSubset(std::string_view name, int bodyType) const {
    const int count = subsets_.count();
    for (int i = 0; i + 1 < count; i += 2) {
        const auto mask = subsets_.entry(i + 1);
        if (mask && SubsetMask::isFor(*mask, bodyType) && subsets_.entry(i) == name)
            return i;
    }
    return -1;
}

Message PoseLibrary::load(const std::filesystem::path& path) {
    FilePtr file = openFile(path, "rb");
    if (!file)
        return kNotFound;
    FileByteSource source(file.get());
    LineTokenizer tokenizer;

    const int firstTokens = tokenizer.nextLine(source);
    const std::string_view magic = firstTokens > 0 ? tokenizer.token(0) : std::string_view{};
    bool old = false;
    // The whole word is compared, because the old magic is also the beginning of the new one.
    if (magic == kOldMagic) {
        old = true;
    } else if (magic != kMagic) {
        return kNotALibrary;
    }
    oldFormat_ = old;

    // From here on the previous poses are gone, even if the load fails later. The two returns
    // above leave the library as it was.
    names_.clear();
    poses_.clear();
    path_ = path;

    // An old header is the magic and a pose count; the new one adds the number of subset entries.
    if (firstTokens != (old ? 2 : 3))
        return kDataError;
    const int poseCount = parseInt(tokenizer.token(1));
    int subsetLines = 0;
    // Old files hold no subsets: the present ones are kept, and the count of 0 skips the loop that
    // reads them.
    if (!old) {
        subsetLines = parseInt(tokenizer.token(2));
        subsets_.clear();
    }
    // Counts are checked against the file; slots are added only as poses arrive, so a huge
    // count in a short file costs nothing.
    if (poseCount < 0 || subsetLines < 0 || subsetLines > linesLeft(file.get())) {
        return kDataError;
    }

    for (int i = 0; i < poseCount; ++i) {
        if (tokenizer.nextLine(source) < 0)
            return kDataError;
        tokenizer.joinAll();
        names_.add(tokenizer.token(0));
        Pose& pose = poses_.append();
        pose = Pose{};
        if (!pose.read(source, tokenizer))
            return kDataError;
        if (old) {
            // Old poses name no body type, so they are offered for both. Their root z is doubled
            // here once, 1.5 becoming 3.0; save writes the new magic, so the next load does not
            // double it again.
            pose.time = -1;
            pose.root.z *= 2.0f;
        }
    }

    // Entries missing at the end of the file are kept as empty ones, so names and masks stay
    // paired as the header counts them.
    for (int i = 0; i < subsetLines; ++i) {
        if (tokenizer.nextLine(source) < 0) {
            subsets_.add("");
            continue;
        }
        tokenizer.joinAll();
        subsets_.add(tokenizer.token(0));
    }

    modified_ = false;
    if (poses_.size() == 0)
        return kNoData;
    return std::nullopt;
}

Message PoseLibrary::save(const std::optional<std::filesystem::path>& path) {
    // The path is taken over before anything is written and stays even when the save fails.
    if (path)
        path_ = *path;
    if (path_.empty())
        return kSaveFailed;

    SafeFile out;
    if (!out.open(path_, "w"))
        return kSaveFailed;
    TextOutput text(out.file());
    const int count = poseCount();
    // The last number counts entries, not subsets: after resetToDefaults the line reads
    // "POSELIBRARY2 2 4".
    text.text("POSELIBRARY2 ").integer(count).character(' ').integer(subsets_.count());
    text.character('\n');
    for (int i = 0; text.ok() && i < count; ++i) {
        text.text(names_.name(i)).character('\n');
        poses_.get(i)->write(text);
    }
    const int entries = subsets_.count();
    for (int i = 0; text.ok() && i < entries; ++i)
        text.text(subsets_.name(i)).character('\n');
    // The flush comes first, so a text that could not be written out completely is never
    // committed.
    if (!text.flush() || !out.commit()) {
        out.discard();
        return kSaveFailed;
    }
    modified_ = false;
    ++saveCount_;
    lastSavedPath_ = path_;
    return std::nullopt;
}

}  // namespace kinemor
