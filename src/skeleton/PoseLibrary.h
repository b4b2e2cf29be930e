#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Message.h"
#include "core/NameTable.h"
#include "core/PoseList.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

// A joint subset mask: 32 characters. Position 0 is the body type digit, 1 the root translation,
// 2 the pelvis translation, 3 + j joint j (maskPositionOfChannel); '1' marks a channel that
// belongs to the subset.
namespace SubsetMask {
constexpr int kLength = 32;
// The "All" mask of a body type: its digit followed by 31 '1'.
std::string all(int bodyType);
// True when the mask has exactly 32 characters and starts with the body type digit.
bool isFor(std::string_view mask, int bodyType);
// True when the mask includes the channel (-2 root, -1 pelvis, 0..28 joints).
bool includes(std::string_view mask, int channel);
}  // namespace SubsetMask

// The user's named poses for both body types and the named joint subsets, kept in a .psl file.
// Pose i is named by entry i of the names; subset k is entries 2k (name) and 2k + 1 (mask).
class PoseLibrary {
  public:
    void clear();
    void addPose(std::string_view name, const Pose& pose, int bodyType, bool asDefault);
    void addSubset(std::string_view name, std::string_view mask);
    // The two rest poses named "Default" with their "All" subsets; not modified.
    void resetToDefaults(const Skeleton& adult, const Skeleton& child);

    int poseCount() const { return poses_.size(); }
    Pose* pose(int i) { return poses_.get(i); }
    const Pose* pose(int i) const { return poses_.get(i); }
    std::string_view poseName(int i) const { return names_.name(i); }
    int poseIndexFor(int k, int bodyType) const;
    std::optional<std::string_view> poseNameFor(int k, int bodyType) const;
    int subsetIndexFor(int k, int bodyType) const;
    std::optional<std::string_view> subsetNameFor(int k, int bodyType) const;
    int findPose(std::string_view name, int bodyType) const;
    int findSubset(std::string_view name, int bodyType) const;
    const NameTable& subsets() const { return subsets_; }
    int subsetEntryCount() const { return subsets_.count(); }

    Message load(const std::filesystem::path& path);
    // Saves to the given path (which becomes the library's path) or, with none, to the current one.
    Message save(const std::optional<std::filesystem::path>& path = std::nullopt);

    const std::filesystem::path& path() const { return path_; }
    // Names the file the library belongs to without writing it (a copy brought back from
    // elsewhere saves to the user's file again).
    void setPath(std::filesystem::path path) { path_ = std::move(path); }
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    bool isOldFormat() const { return oldFormat_; }
    // Successful saves so far, and the file the last one wrote. A load leaves the library
    // unmodified just as a save does; only these tell that a file now holds what the library
    // held (an undo history updates its stored copies then, and only then).
    std::uint64_t saveCount() const { return saveCount_; }
    const std::filesystem::path& lastSavedPath() const { return lastSavedPath_; }
    // The memory a copy of the library holds (a copy is how the library is kept to be put back).
    std::size_t byteSize() const {
        return sizeof(PoseLibrary) + poses_.byteSize() + names_.byteSize() + subsets_.byteSize() -
               sizeof(PoseList) - 2 * sizeof(NameTable);
    }

  private:
    std::filesystem::path path_;
    PoseList poses_;
    NameTable names_;
    NameTable subsets_;
    bool modified_ = false;
    bool oldFormat_ = false;
    std::uint64_t saveCount_ = 0;
    std::filesystem::path lastSavedPath_;
};

}  // namespace kinemor
