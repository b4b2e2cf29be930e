#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "animation/KeyframeAnimation.h"
#include "core/Pose.h"

namespace kinemor {

class Skeleton;

// A demo animation as keys: each pose's time is its frame; the first key is at frame 0.
struct DemoMotion {
    std::string name;
    std::vector<Pose> keys;
};

// Keyframed content for the skeleton from the keys, played one way. The start and end names
// are the library poses the keys came from ("" for none).
void makeKeyframed(KeyframeAnimation& animation, const Skeleton& skeleton,
                   const std::vector<Pose>& keys, const std::string& startName,
                   const std::string& endName);

// The text skills (a wave, a walk cycle, an idle sway), the skills of the container (a jump, a
// nod, a stretch) and the keyframe file's bow.
std::vector<DemoMotion> demoTextSkills(const Skeleton& skeleton);
std::vector<DemoMotion> demoContainerSkills(const Skeleton& skeleton);
DemoMotion demoKeyframeMotion(const Skeleton& skeleton);

// File names inside GameData/Animation.
inline constexpr const char* kDemoContainerFile = "demo-moves.cmx.bcf";
inline constexpr const char* kDemoKeyframeFile = "demo-bow.kfd";

// Writes every skill (CMX + CFP), the container with its CFP files and the keyframe file into
// the animation folder. False on the first failure.
bool writeDemoAnimations(const std::filesystem::path& animationFolder, const Skeleton& skeleton);

}  // namespace kinemor
