#pragma once

#include <filesystem>
#include <string_view>

namespace kinemor {

// Game data comes from installations where file names are case-insensitive. Returns the path
// unchanged when it exists as written; otherwise each component that does not exist is matched
// without regard to case against its folder's entries. When no match is found the path is
// returned as written, so that the open fails in the usual way.
std::filesystem::path resolveGamePath(const std::filesystem::path& path);

// True when name ends in tail, ASCII letters compared without regard to case, as the game's file
// names and extensions are.
bool endsWithNoCase(std::string_view name, std::string_view tail);

// Builds a path from a text that may use '\' as separator, as game files and descriptions do.
std::filesystem::path pathFromGameText(std::string_view text);

}  // namespace kinemor
