#pragma once

#include <filesystem>
#include <vector>

#include "tools/SkeletonFileWriter.h"

namespace kinemor {

// Heights of the demo figures: they stand on y = 0 with y up, face +z, right side at +x.
constexpr float kDemoAdultHeight = 5.8f;
constexpr float kDemoChildHeight = 3.8f;

// The 29 bones of the demo figure for a body type, in file order: root, pelvis, spine (4), neck
// (2), head, arms (clavicle, upper arm, forearm; left then right), hands (hand, fingers, thumb),
// legs (thigh, calf), feet (foot, toes). Rest rotations are the identity, so every translation
// is also the offset in world axes. The head bone sits at the base of the skull; the top of the
// head lies a head's height above it.
std::vector<NamedBone> demoSkeletonBones(int bodyType);

// Height of the head above its bone for the body type (for meshes built on these skeletons).
float demoHeadHeight(int bodyType);

// Writes adult-skeleton.cmx and child-skeleton.cmx into the GameData folder. False on failure.
bool writeDemoSkeletons(const std::filesystem::path& gameDataFolder);

}  // namespace kinemor
