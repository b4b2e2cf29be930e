#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gamefile/GameFileReader.h"

namespace kinemor {

// Reads the skills of a BCF container (".cmx.bcf"), the binary form of the game's CMX files: a
// skeleton section, a suit section and a skill section, with no offsets that would allow skipping,
// so the first two are parsed in full and dropped. One reader serves one file; its names stay
// valid until it is destroyed.
class BcfReader {
  public:
    enum class Mode { List, ReadSelected, Skip };

    static constexpr int kListedFrameCounts = 10;

    // Afterwards names() holds the name of every skill in file order and frames() entry i + 1 the
    // frame count of skill i for the first ten. False on failure, with message() telling why;
    // the names collected before the failure stay.
    bool listSkills(const std::filesystem::path& path);
    // Afterwards names() holds, for skill k: the skill name, the animation name, then per motion
    // two flag characters ('1'/'0' for translation, then rotation) followed by the bone name;
    // frames() entry 1 is the skill's frame count. A k the file does not hold fails with
    // "Run off end of file".
    bool readSkill(const std::filesystem::path& path, int k);
    // Reads from bytes already in memory; same results as the two operations above.
    bool listSkills(std::vector<std::uint8_t> bytes);
    bool readSkill(std::vector<std::uint8_t> bytes, int k);

    // The reason of the last failure; empty after a success.
    std::string_view message() const { return message_; }
    const std::vector<std::string>& names() const { return names_; }
    const std::array<std::int32_t, 11>& frames() const { return frames_; }
    int selected() const { return selected_; }

  private:
    bool start(const std::filesystem::path& path, bool list, int k);
    bool run();
    bool readInt(std::int32_t& v);
    bool readCount(std::int32_t& n, std::size_t minimumRecordSize);
    bool skipString();
    bool skipInts(int n);
    bool skipPropertyList();
    bool skipProps();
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
    std::vector<std::string> names_;
    std::array<std::int32_t, 11> frames_{};
    std::string_view message_;
    std::string scratch_;
};

}  // namespace kinemor
