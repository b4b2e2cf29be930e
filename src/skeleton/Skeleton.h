#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/Message.h"
#include "core/NameTable.h"
#include "core/Pose.h"

namespace kinemor {

// Body type: selects the skeleton, tags library poses and heads joint subset masks.
constexpr int kAdult = 0;
constexpr int kChild = 1;

struct Bone {
    std::int32_t parent = -1;            // index of an earlier bone, or -1
    std::array<float, 3> translation{};  // offset from the parent in the rest pose
    Quaternion rotation;                 // rest rotation
    float wigglePower = 0.0f;
    std::int32_t hasProps = 0;
    std::int32_t canTranslate = 0;
    std::int32_t canRotate = 0;
    std::int32_t canBlend = 0;
    std::int32_t canWiggle = 0;
};

// The bones of one skeleton file in file order: bone i is joint i of every pose, bone 0 carries
// the root translation and bone 1 the pelvis translation.
class Skeleton {
  public:
    static constexpr int kMaxBones = kJointCount;

    // Reads <baseFolder>/GameData/adult-skeleton.cmx (body type 0) or child-skeleton.cmx (1).
    // A loaded skeleton is not read again. An empty base folder means "not defined".
    Message load(int bodyType, const std::filesystem::path& baseFolder);
    // Reads a skeleton file directly (the loader behind load()).
    Message loadFile(int bodyType, const std::filesystem::path& file);

    // Writes bone translations and rotations into the pose; other joints and the time are kept.
    bool restPose(Pose& pose) const;
    int findBone(std::string_view name) const { return names_.find(name); }
    std::string_view boneName(int i) const { return names_.name(i); }
    int boneCount() const { return boneCount_; }
    const Bone& bone(int i) const { return bones_.at(static_cast<std::size_t>(i)); }
    int bodyType() const { return bodyType_; }
    bool isLoaded() const { return loaded_; }

  private:
    NameTable names_;
    std::int32_t boneCount_ = 0;
    std::array<Bone, kMaxBones> bones_{};
    bool loaded_ = false;
    std::int32_t bodyType_ = 0;
};

}  // namespace kinemor
