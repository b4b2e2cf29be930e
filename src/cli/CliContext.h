#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Message.h"
#include "skeleton/Skeleton.h"

namespace kinemor::cli {

// Exit statuses of the tool.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

// What every command shares: the folder that holds GameData, the body type that skills and
// meshes are bound to, and the two skeletons, read only by the commands that need them.
class CliContext {
  public:
    std::filesystem::path dataFolder;
    int bodyType = kAdult;

    // Loads the adult skeleton, then the child one, as the editor does at start-up. On failure
    // the loader's message is printed and false returned.
    bool loadSkeletons();
    const Skeleton& skeleton(int bodyType) const {
        return skeletons_.at(static_cast<std::size_t>(bodyType));
    }
    const Skeleton& bodySkeleton() const { return skeleton(bodyType); }

    // Prints a message of the model to standard error and gives the failure status.
    static int fail(std::string_view message);
    // fail() with the message preceded by the file it concerns: "<file>: <message>", as a
    // batch names each input that failed.
    static int failFor(const std::string& file, std::string_view message);
    // fail() with the message, or kSuccess when there is none.
    static int result(const Message& message);

  private:
    std::array<Skeleton, 2> skeletons_;
};

// The folder of the running executable; the current folder when it cannot be found.
std::filesystem::path executableFolder(const char* argv0);

}  // namespace kinemor::cli
