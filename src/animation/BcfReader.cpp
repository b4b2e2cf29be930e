#include "animation/BcfReader.h"

#include <system_error>
#include <utility>

namespace kinemor {

namespace {

constexpr std::string_view kOpenFailed = "Failed to open file";
constexpr std::string_view kRunOff = "Run off end of file";
constexpr std::string_view kFrameMismatch = "Unexpected number of frames";
constexpr std::string_view kTrailing = "Not all file read";

// The fewest bytes each record can occupy; a count asking for more records than the rest of the
// file could hold is damaged data and is refused before looping.
constexpr std::size_t kPropertyPairSize = 2;  // two empty strings
constexpr std::size_t kSkeletonSize = 1 + 4;
constexpr std::size_t kBoneSize = 2 + 4 + 7 * 4 + 4 * 4 + 4;
constexpr std::size_t kSuitSize = 1 + 3 * 4;
constexpr std::size_t kSkinSize = 2 + 2 * 4;
constexpr std::size_t kSkillSize = 2 + 6 * 4;
constexpr std::size_t kMotionSize = 1 + 8 * 4;
constexpr std::size_t kTimePropertySize = 2 * 4;

}  // namespace

bool BcfReader::fail(std::string_view text) {
    message_ = text;
    return false;
}

bool BcfReader::readInt(std::int32_t& v) {
    return file_.readInt32(v) || fail(kRunOff);
}

bool BcfReader::readCount(std::int32_t& n, std::size_t minimumRecordSize) {
    if (!readInt(n))
        return false;
    if (n < 0 || static_cast<std::uint64_t>(n) * minimumRecordSize > file_.remaining()) {
        return fail(kRunOff);
    }
    return true;
}

bool BcfReader::skipString() {
    return file_.readString(scratch_) || fail(kRunOff);
}

bool BcfReader::skipInts(int n) {
    return file_.skip(static_cast<std::size_t>(n) * 4) || fail(kRunOff);
}

bool BcfReader::skipPropertyList() {
    std::int32_t n = 0;
    if (!readCount(n, kPropertyPairSize))
        return false;
    for (std::int32_t i = 0; i < n; ++i) {
        if (!skipString() || !skipString())
            return false;
    }
    return true;
}

bool BcfReader::skipProps() {
    std::int32_t hasProps = 0;
    if (!readInt(hasProps))
        return false;
    return hasProps == 0 || skipPropertyList();
}

bool BcfReader::skipSkeleton() {
    std::int32_t bones = 0;
    if (!skipString() || !readCount(bones, kBoneSize))
        return false;
    for (std::int32_t i = 0; i < bones; ++i) {
        // name, parent, props, translation, rotation, four flags, wiggle power
        if (!skipString() || !skipString() || !skipProps() || !skipInts(3 + 4 + 4 + 1)) {
            return false;
        }
    }
    return true;
}

bool BcfReader::skipSuit() {
    std::int32_t skins = 0;
    if (!skipString() || !skipInts(1) || !skipProps() || !readCount(skins, kSkinSize)) {
        return false;
    }
    for (std::int32_t i = 0; i < skins; ++i) {
        if (!skipString() || !skipString() || !skipInts(1) || !skipProps())
            return false;
    }
    return true;
}

bool BcfReader::readMotion() {
    std::string bone;
    std::int32_t frames = 0;
    std::int32_t translation = 0;
    std::int32_t rotation = 0;
    if (!file_.readString(bone))
        return fail(kRunOff);
    if (!readInt(frames))
        return false;
    if (mode_ == Mode::ReadSelected && frames != frames_[1])
        return fail(kFrameMismatch);
    if (!skipInts(1) || !readInt(translation) || !readInt(rotation) || !skipInts(2))
        return false;
    if (mode_ == Mode::ReadSelected) {
        std::string entry;
        entry.reserve(2 + bone.size());
        entry += translation != 0 ? '1' : '0';
        entry += rotation != 0 ? '1' : '0';
        entry += bone;
        names_.push_back(std::move(entry));
    }
    if (!skipProps())
        return false;
    std::int32_t hasTimeProps = 0;
    if (!readInt(hasTimeProps))
        return false;
    if (hasTimeProps != 0) {
        std::int32_t m = 0;
        if (!readCount(m, kTimePropertySize))
            return false;
        for (std::int32_t i = 0; i < m; ++i) {
            if (!skipInts(1) || !skipPropertyList())
                return false;
        }
    }
    return true;
}

bool BcfReader::readSkillRecord(int index) {
    mode_ = listing_ ? Mode::List : (index == selected_ ? Mode::ReadSelected : Mode::Skip);
    std::string name;
    if (!file_.readString(name))
        return fail(kRunOff);
    if (mode_ != Mode::Skip)
        names_.push_back(name);
    std::string animation;
    if (!file_.readString(animation))
        return fail(kRunOff);
    if (mode_ == Mode::ReadSelected) {
        names_.push_back(std::move(animation));
        found_ = true;
    }
    std::int32_t doubleFrames = 0;
    if (!skipInts(3) || !readInt(doubleFrames) || !skipInts(1))
        return false;
    if (mode_ == Mode::List && names_.size() <= kListedFrameCounts) {
        frames_[names_.size()] = doubleFrames / 2;
    } else if (mode_ == Mode::ReadSelected) {
        frames_[1] = doubleFrames / 2;
    }
    std::int32_t motions = 0;
    if (!readCount(motions, kMotionSize))
        return false;
    for (std::int32_t i = 0; i < motions; ++i) {
        if (!readMotion())
            return false;
    }
    return true;
}

bool BcfReader::run() {
    message_ = kRunOff;
    std::int32_t count = 0;
    if (!readCount(count, kSkeletonSize))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!skipSkeleton())
            return false;
    }
    if (!readCount(count, kSuitSize))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!skipSuit())
            return false;
    }
    if (!readCount(count, kSkillSize))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!readSkillRecord(i))
            return false;
    }
    mode_ = listing_ ? Mode::List : Mode::Skip;
    // Asking for a skill the container does not hold is an error of its own kind: nothing was
    // read, and the caller must not go on to look for its data file.
    if (!listing_ && !found_)
        return fail(kRunOff);
    if (file_.remaining() != 0)
        return fail(kTrailing);
    message_ = {};
    return true;
}

bool BcfReader::start(const std::filesystem::path& path, bool list, int k) {
    message_ = kOpenFailed;
    names_.clear();
    frames_[1] = 0;
    listing_ = list;
    selected_ = k;
    found_ = false;
    // Only a plain file is a container: a folder of that name reads as endless.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !file_.open(path))
        return false;
    return run();
}

bool BcfReader::listSkills(const std::filesystem::path& path) {
    return start(path, true, -1);
}

bool BcfReader::readSkill(const std::filesystem::path& path, int k) {
    return start(path, false, k);
}

bool BcfReader::listSkills(std::vector<std::uint8_t> bytes) {
    names_.clear();
    frames_[1] = 0;
    listing_ = true;
    selected_ = -1;
    found_ = false;
    file_ = GameFileReader(std::move(bytes));
    return run();
}

bool BcfReader::readSkill(std::vector<std::uint8_t> bytes, int k) {
    names_.clear();
    frames_[1] = 0;
    listing_ = false;
    selected_ = k;
    found_ = false;
    file_ = GameFileReader(std::move(bytes));
    return run();
}

}  // namespace kinemor
