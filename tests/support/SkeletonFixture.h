#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/DemoSkeletons.h"
#include "tools/SkeletonFileWriter.h"

namespace kinemor::fixture {

// The lines of the humanoid 29-bone skeleton file of a body type (the demo figure's skeleton).
std::vector<std::string> humanoidSkeletonLines(int bodyType);

// File name of a body type's skeleton inside GameData.
const char* skeletonFileName(int bodyType);

// Writes the humanoid skeleton file of the body type into the GameData folder (created when
// missing) and returns its path.
std::filesystem::path writeHumanoidSkeleton(const std::filesystem::path& gameDataFolder,
                                            int bodyType);

// Writes bytes as given; creates missing folders. Fails the running test when it cannot.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a file ("" when it cannot be read).
std::string readBytes(const std::filesystem::path& path);

}  // namespace kinemor::fixture
