#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "skeleton/Skeleton.h"

namespace kinemor {

// One bone as a skeleton file describes it; the parent index refers to an earlier entry.
struct NamedBone {
    std::string name;
    Bone bone;
};

// The lines of a skeleton file (without line ends): four header lines, the bone count, then per
// bone its name, parent name, hasProps, translation "| x y z |", rotation "| x y z w |" and the
// four flags and wiggle power. The three lines the game keeps after bone 1 of the adult file and
// bone 0 of the child file are included. A bone without parent names "none".
std::vector<std::string> skeletonFileLines(const std::vector<NamedBone>& bones, int bodyType);

// The lines joined, each followed by "\n".
std::string joinLines(const std::vector<std::string>& lines);

// Writes the bytes exactly as given, through a temporary file. False on any failure.
bool writeTextFile(const std::filesystem::path& path, std::string_view text);

}  // namespace kinemor
