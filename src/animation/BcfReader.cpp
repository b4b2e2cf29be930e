/*
 * Walks a BCF container from its first byte to its last, either collecting skill names and frame
 * counts or filling one chosen skill. listSkills and selectSkill set up the targets, then run goes
 * through skeletons, suits and skills in file order; records carry no length of their own, so even
 * unwanted ones are parsed to find the next. The helpers return false once fail has put a text in
 * message_, callers pass that false upward, and run returns the text. A selected skill's frame
 * count travels from readSkillRecord to readMotion in frames_[1].
 */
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
// Two one-byte strings, the props flag, seven floats, four flags and the wiggle power come to 54
// bytes, so a count of 3 bones needs at least 162 bytes left in the file.
constexpr std::size_t kBoneSize = 2 + 4 + 7 * 4 + 4 * 4 + 4;
constexpr std::size_t kSuitSize = 1 + 3 * 4;
constexpr std::size_t kSkinSize = 2 + 2 * 4;
constexpr std::size_t kSkillSize = 2 + 6 * 4;
constexpr std::size_t kMotionSize = 1 + 8 * 4;
constexpr std::size_t kTimePropertySize = 2 * 4;

}  // namespace

// Returning false lets a reader chain this after a failed read. message_ is only a view, so the
// text passed in must outlive its use, as the constants above do.
bool BcfReader::fail(std::string_view text) {
    message_ = text;
    return false;
}

bool BcfReader::readInt(std::int32_t& v) {
    return file_.readInt32(v) || fail(kRunOff);
}

bool BcfReader::readFloat(float& v) {
    return file_.readFloat32(v) || fail(kRunOff);
}

bool BcfReader::readString(std::string& text) {
    return file_.readString(text) || fail(kRunOff);
}

bool BcfReader::readCount(std::int32_t& n, std::size_t minimumRecordSize) {
    if (!readInt(n))
        return false;
    // The sign is tested first because a negative n would become a huge unsigned number. The
    // product is taken in 64 bits, where the largest int32 times these record sizes still fits.
    if (n < 0 || static_cast<std::uint64_t>(n) * minimumRecordSize > file_.remaining()) {
        return fail(kRunOff);
    }
    return true;
}

bool BcfReader::skipString() {
    return readString(scratch_);
}

// Serves for floats as well, since both kinds of field take four bytes.
bool BcfReader::skipInts(int n) {
    return file_.skip(static_cast<std::size_t>(n) * 4) || fail(kRunOff);
}

// Keeps the pairs when asked to (inside the selected skill), else passes over them.
bool BcfReader::readPairs(std::vector<std::pair<std::string, std::string>>* pairs) {
    std::int32_t n = 0;
    if (!readCount(n, kPropertyPairSize))
        return false;
    for (std::int32_t i = 0; i < n; ++i) {
        // Without a target the strings still have to be read, because only their contents tell
        // where the next pair begins.
        if (!pairs) {
            if (!skipString() || !skipString())
                return false;
            continue;
        }
        std::pair<std::string, std::string> pair;
        if (!readString(pair.first) || !readString(pair.second))
            return false;
        pairs->push_back(std::move(pair));
    }
    return true;
}

bool BcfReader::readProps(BcfProperties* props) {
    std::int32_t hasProps = 0;
    if (!readInt(hasProps))
        return false;
    if (props)
        props->present = hasProps != 0;
    // A zero flag ends the record here: no pair count follows it in the file.
    return hasProps == 0 || readPairs(props ? &props->pairs : nullptr);
}

bool BcfReader::skipSkeleton() {
    std::int32_t bones = 0;
    if (!skipString() || !readCount(bones, kBoneSize))
        return false;
    for (std::int32_t i = 0; i < bones; ++i) {
        // name, parent, props, translation, rotation, four flags, wiggle power
        if (!skipString() || !skipString() || !readProps(nullptr) || !skipInts(3 + 4 + 4 + 1)) {
            return false;
        }
    }
    return true;
}

bool BcfReader::skipSuit() {
    std::int32_t skins = 0;
    if (!skipString() || !skipInts(1) || !readProps(nullptr) || !readCount(skins, kSkinSize)) {
        return false;
    }
    for (std::int32_t i = 0; i < skins; ++i) {
        // Mirrors the writer's skin layout: bone, mesh, flags, props. Dropping or swapping a step
        // would shift every later read.
        if (!skipString() || !skipString() || !skipInts(1) || !readProps(nullptr))
            return false;
    }
    return true;
}

bool BcfReader::readMotion() {
    const bool keep = mode_ == Mode::ReadSelected;
    BcfMotion scratchMotion;
    // The new motion joins the skill before its fields are read, so a failure partway leaves a
    // partly filled last entry.
    BcfMotion& motion = keep ? skill_->motions.emplace_back() : scratchMotion;
    std::int32_t translation = 0;
    std::int32_t rotation = 0;
    if (!readString(motion.bone) || !readInt(motion.frames))
        return false;
    // frames_[1] was set by readSkillRecord just before the motions. Only the selected skill is
    // held to this; motions of listed or skipped skills may disagree.
    if (keep && motion.frames != frames_[1])
        return fail(kFrameMismatch);
    if (!skipInts(1) || !readInt(translation) || !readInt(rotation) ||
        !readInt(motion.translationOffset) || !readInt(motion.rotationOffset)) {
        return false;
    }
    motion.hasTranslation = translation != 0;
    motion.hasRotation = rotation != 0;
    if (!readProps(keep ? &motion.props : nullptr))
        return false;
    std::int32_t hasTimeProps = 0;
    if (!readInt(hasTimeProps))
        return false;
    motion.hasTimeProperties = hasTimeProps != 0;
    if (hasTimeProps != 0) {
        std::int32_t m = 0;
        if (!readCount(m, kTimePropertySize))
            return false;
        for (std::int32_t i = 0; i < m; ++i) {
            BcfTimeProperty scratchTime;
            BcfTimeProperty& t = keep ? motion.timeProperties.emplace_back() : scratchTime;
            // Unlike props, these pairs have no presence flag; their count follows the time
            // directly, and may be zero.
            if (!readInt(t.time) || !readPairs(keep ? &t.pairs : nullptr))
                return false;
        }
    }
    return true;
}

bool BcfReader::readSkillRecord(int index) {
    // Chosen afresh for each record, with index counting from zero, because readMotion looks at
    // mode_ to decide whether to keep what it reads.
    mode_ = listing_ ? Mode::List : (index == selected_ ? Mode::ReadSelected : Mode::Skip);
    BcfSkill scratchSkill;
    BcfSkill& skill = mode_ == Mode::ReadSelected ? *skill_ : scratchSkill;
    if (!readString(skill.name))
        return false;
    // Stored before the rest of the record is read, so the name survives if a later field is
    // damaged.
    if (mode_ == Mode::List)
        names_.push_back(skill.name);
    if (!readString(skill.animation))
        return false;
    if (mode_ == Mode::ReadSelected)
        found_ = true;
    if (!skipInts(1) || !readFloat(skill.duration) || !skipInts(1) ||
        !readInt(skill.doubleFrames) || !skipInts(1)) {
        return false;
    }
    // The name is already in the list, so the list's size is the slot: the first skill uses entry
    // 1, the tenth entry 10, and later ones are not recorded. Integer division makes a
    // doubleFrames of 61 count as 30 frames.
    if (mode_ == Mode::List && names_.size() <= kListedFrameCounts) {
        frames_[names_.size()] = skill.doubleFrames / 2;
    } else if (mode_ == Mode::ReadSelected) {
        frames_[1] = skill.doubleFrames / 2;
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

Message BcfReader::run() {
    // Stands as the default text until a helper replaces it; it is cleared only when the whole
    // file has been read.
    message_ = kRunOff;
    std::int32_t count = 0;
    if (!readCount(count, kSkeletonSize))
        return message_;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!skipSkeleton())
            return message_;
    }
    if (!readCount(count, kSuitSize))
        return message_;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!skipSuit())
            return message_;
    }
    if (!readCount(count, kSkillSize))
        return message_;
    // The loop goes on after the selected skill, so damage in a later record fails the read even
    // though the skill is already filled.
    for (std::int32_t i = 0; i < count; ++i) {
        if (!readSkillRecord(i))
            return message_;
    }
    mode_ = listing_ ? Mode::List : Mode::Skip;
    // Asking for a skill the container does not hold is an error of its own kind: nothing was
    // read, and the caller must not go on to look for its data file.
    if (!listing_ && !found_)
        return kRunOff;
    if (file_.remaining() != 0)
        return kTrailing;
    message_ = {};
    return std::nullopt;
}

Message BcfReader::start(const std::filesystem::path& path) {
    // Only a plain file is a container: a folder of that name reads as endless.
    std::error_code ec;
    // The error_code overload makes a missing path yield false instead of throwing, and open is
    // then not tried.
    if (!std::filesystem::is_regular_file(path, ec) || !file_.open(path))
        return kOpenFailed;
    return run();
}

Message BcfReader::listSkills(const std::filesystem::path& path) {
    listing_ = true;
    names_.clear();
    frames_[1] = 0;
    return start(path);
}

Message BcfReader::listSkills(std::vector<std::uint8_t> bytes) {
    listing_ = true;
    names_.clear();
    frames_[1] = 0;
    file_ = GameFileReader(std::move(bytes));
    return run();
}

// Must run before the file is read: it switches listing off and empties the target. Only the
// address of skill is kept, so the object has to stay alive until run returns.
void BcfReader::selectSkill(int k, BcfSkill& skill) {
    skill = BcfSkill{};
    listing_ = false;
    selected_ = k;
    found_ = false;
    skill_ = &skill;
    frames_[1] = 0;
}

Message readBcfSkill(std::vector<std::uint8_t> bytes, int k, BcfSkill& skill) {
    BcfReader reader;
    reader.selectSkill(k, skill);
    reader.file_ = GameFileReader(std::move(bytes));
    return reader.run();
}

Message readBcfSkill(const std::filesystem::path& path, int k, BcfSkill& skill) {
    BcfReader reader;
    reader.selectSkill(k, skill);
    return reader.start(path);
}

}  // namespace kinemor
