/*
 * Turns the demo bone data for a body type into a skeleton file on disk, passing the joined text
 * lines to the same byte writer that tests can call directly.
 */
#include "support/SkeletonFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace kinemor::fixture {

std::vector<std::string> humanoidSkeletonLines(int bodyType) {
    return skeletonFileLines(demoSkeletonBones(bodyType), bodyType);
}

const char* skeletonFileName(int bodyType) {
    return bodyType == kChild ? "child-skeleton.cmx" : "adult-skeleton.cmx";
}

std::filesystem::path writeHumanoidSkeleton(const std::filesystem::path& gameDataFolder,
                                            int bodyType) {
    const std::filesystem::path file = gameDataFolder / skeletonFileName(bodyType);
    writeBytes(file, joinLines(humanoidSkeletonLines(bodyType)));
    return file;
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    // The error code keeps a failed folder creation from throwing; the open below then fails and
    // is reported instead.
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // One check after close is enough, because a failed open, write or final flush leaves the
    // stream in a failed state.
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace kinemor::fixture
