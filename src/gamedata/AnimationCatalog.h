#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NameTable.h"
#include "gamefile/GameFileKind.h"

namespace kinemor {

// One skill of the animation folder.
struct CAFData {
    std::int32_t fileIndex = 0;  // index of the skill's file in the catalog's file list
    std::int32_t source = 0;     // kKeyframeFile, kTextSkill, or k >= 0: skill k of a BCF file
    std::int32_t frames = 0;     // frame count; 0 when the file gives none

    static constexpr std::int32_t kKeyframeFile = -2;
    static constexpr std::int32_t kTextSkill = -1;

    // The kind of file the entry was listed from; none for a source no scan produces.
    std::optional<AnimationFileKind> kind() const {
        if (source == kKeyframeFile)
            return AnimationFileKind::KeyframeFile;
        if (source == kTextSkill)
            return AnimationFileKind::TextSkill;
        if (source >= 0)
            return AnimationFileKind::SkillContainer;
        return std::nullopt;
    }
};

// Every skill of GameData/Animation as one indexed list: keyframe files (".kfd"), text skill
// files (".cmx") and the first ten skills of each BCF container (".cmx.bcf"). Entry indexes are
// what sequencer nodes and state files store, so the list is filled once per run.
//
// The sequencer's animation cache keeps its two lists of loaded animations (in use and pooled)
// itself; it lives as long as the scene, like this catalog, and loads an entry through
// entry() and pathOf().
class AnimationCatalog {
  public:
    // Skills beyond this number in one BCF file are not listed.
    static constexpr int kMaxSkillsPerContainer = 10;

    // Rebuilds the catalog from dataFolder/GameData/Animation. A missing folder gives an empty
    // catalog; files that cannot be read contribute what their rules give. Never throws.
    void scan(const std::filesystem::path& dataFolder);

    // True from construction until the first scan; every query answers "nothing" meanwhile.
    bool notScanned() const { return notScanned_; }
    // Set by every scan; the sequencing page refills its lists when it sees it and clears it.
    bool changed() const { return changed_; }
    void clearChanged() { changed_ = false; }

    int count() const { return skillNames_.count(); }
    // Skill name of entry i, or none outside 0 .. count - 1.
    std::optional<std::string_view> nameOf(int i) const;
    // Frame count of entry i, or -1 outside 0 .. count - 1.
    int framesOf(int i) const;
    // Entry i, or none outside 0 .. count - 1.
    std::optional<CAFData> entry(int i) const;
    // dataFolder/GameData/Animation/<file of entry i>, or none while not scanned or outside
    // 0 .. count - 1.
    std::optional<std::filesystem::path> pathOf(const std::filesystem::path& dataFolder,
                                                int i) const;
    // Index of the n-th entry (from 0) with the given frame count, or of the n-th entry when
    // frames is negative; -1 when there is none or while not scanned.
    int nthWithFrames(int n, int frames) const;

    // Names of the folder's files in listing order (without ".cfp" files and hidden names).
    const std::vector<std::string>& fileNames() const { return fileNames_; }

  private:
    void addEntry(std::string_view name, const CAFData& data);

    // File names are kept whole: they are turned back into paths.
    std::vector<std::string> fileNames_;
    NameTable skillNames_;
    // May hold more elements than there are skills; the extra ones are zero.
    std::vector<CAFData> entries_;
    bool notScanned_ = true;
    bool changed_ = false;
};

}  // namespace kinemor
