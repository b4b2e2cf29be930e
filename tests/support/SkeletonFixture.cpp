#include "support/SkeletonFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kinemor::fixture {

ScratchFolder::ScratchFolder(std::string_view prefix) {
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / (std::string(prefix) + "-" + std::to_string(stamp) + "-" +
                        std::to_string(serial++));
        std::error_code error;
        if (std::filesystem::create_directories(path_, error))
            break;
        if (error) {
            ADD_FAILURE() << "cannot create " << path_ << ": " << error.message();
            break;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // Folders made read-only by a test must become writable again to be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
}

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
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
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
