#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/BcfContents.h"
#include "core/Message.h"
#include "gamefile/GameFileReader.h"

namespace kinemor {

// Reads BCF containers (".cmx.bcf"), the binary form of the game's CMX files: a skeleton
// section, a suit section and a skill section, with no offsets that would allow skipping, so the
// first two are parsed in full and dropped.
//
// Lists the skills of one container: afterwards names() holds the name of every skill in file
// order and frames() entry i + 1 the frame count of skill i for the first ten. On failure the
// names collected before it stay (a damaged container still shows what it could).
class BcfReader {
  public:
    static constexpr int kListedFrameCounts = 10;

    Message listSkills(const std::filesystem::path& path);
    Message listSkills(std::vector<std::uint8_t> bytes);

    const std::vector<std::string>& names() const { return names_; }
    const std::array<std::int32_t, 11>& frames() const { return frames_; }

  private:
    friend Message readBcfSkill(std::vector<std::uint8_t> bytes, int k, BcfSkill& skill);
    friend Message readBcfSkill(const std::filesystem::path& path, int k, BcfSkill& skill);

    enum class Mode { List, ReadSelected, Skip };

    void selectSkill(int k, BcfSkill& skill);
    Message start(const std::filesystem::path& path);
    Message run();
    bool readInt(std::int32_t& v);
    bool readFloat(float& v);
    bool readString(std::string& text);
    bool readCount(std::int32_t& n, std::size_t minimumRecordSize);
    bool skipString();
    bool skipInts(int n);
    bool readPairs(std::vector<std::pair<std::string, std::string>>* pairs);
    bool readProps(BcfProperties* props);
    bool skipSkeleton();
    bool skipSuit();
    bool readSkillRecord(int index);
    bool readMotion();
    bool fail(std::string_view text);

    GameFileReader file_;
    Mode mode_ = Mode::List;
    bool listing_ = true;
    int selected_ = -1;
    bool found_ = false;
    // Where the selected skill goes; null while listing.
    BcfSkill* skill_ = nullptr;
    std::vector<std::string> names_;
    std::array<std::int32_t, 11> frames_{};
    std::string_view message_;
    std::string scratch_;
};

// Reads skill number k of a container into skill, every field as BcfWriter writes it (texts cut
// to 99 characters). Fails with "Run off end of file" when the container does not hold skill k,
// and with "Unexpected number of frames" when one of its motions disagrees with the skill's frame
// count. On failure skill holds what was read before it; it starts empty either way.
Message readBcfSkill(std::vector<std::uint8_t> bytes, int k, BcfSkill& skill);
Message readBcfSkill(const std::filesystem::path& path, int k, BcfSkill& skill);

}  // namespace kinemor
