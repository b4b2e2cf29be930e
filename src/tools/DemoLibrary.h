#pragma once

#include <filesystem>

#include "skeleton/PoseLibrary.h"

namespace kinemor {

class Skeleton;

inline constexpr const char* kDemoLibraryFile = "demo-poses.psl";

// The two "Default" poses, the named poses of both body types and the subsets "Arms", "Legs"
// and "Upper body" of both body types.
void fillDemoLibrary(PoseLibrary& library, const Skeleton& adult, const Skeleton& child);

// Fills and saves the library to the path. False on failure.
bool writeDemoLibrary(const std::filesystem::path& path, const Skeleton& adult,
                      const Skeleton& child);

}  // namespace kinemor
