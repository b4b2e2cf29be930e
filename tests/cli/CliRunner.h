#pragma once

// Runs the built kinemor-cli on files written into a scratch folder and captures what it prints.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "skeleton/Skeleton.h"
#include "support/ScratchFolder.h"
#include "support/SkeletonFixture.h"

namespace kinemor::clitest {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// A scratch folder holding GameData with both humanoid skeletons; commands run with --data
// pointing at it unless told otherwise.
class CliTest : public ::testing::Test {
  protected:
    CliTest() {
        fixture::writeHumanoidSkeleton(folder_ / "GameData", kAdult);
        fixture::writeHumanoidSkeleton(folder_ / "GameData", kChild);
    }

    std::filesystem::path path(const std::string& relative) const { return folder_ / relative; }
    std::string file(const std::string& relative) const { return path(relative).string(); }
    std::filesystem::path write(const std::string& relative, const std::string& content) const {
        return folder_.write(relative, content);
    }
    std::string read(const std::string& relative) const {
        return testing::ScratchFolder::read(path(relative));
    }

    // Runs the tool with exactly these arguments.
    CliResult runRaw(const std::vector<std::string>& args) const {
        std::string command = shellQuoted(std::string(KINEMOR_BIN_DIR) + "/kinemor-cli");
        for (const std::string& a : args)
            command += " " + shellQuoted(a);
        const auto out = folder_ / "stdout.txt";
        const auto err = folder_ / "stderr.txt";
        command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
        const int raw = std::system(command.c_str());
        CliResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = testing::ScratchFolder::read(out);
        result.err = testing::ScratchFolder::read(err);
        return result;
    }

    // Runs the tool on the scratch data folder.
    CliResult run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data", folder_.path().string()});
        return runRaw(args);
    }

    // Lines of a text, without their line feeds.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                result.push_back(text.substr(start));
                break;
            }
            result.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }

    testing::ScratchFolder folder_{"cli"};
};

// Expects a failure with exactly this message and nothing on standard output.
#define EXPECT_CLI_FAILS(result, message)               \
    do {                                                \
        const CliResult& r_ = (result);                 \
        EXPECT_EQ(r_.status, 1);                        \
        EXPECT_EQ(r_.err, std::string(message) + "\n"); \
        EXPECT_EQ(r_.out, "");                          \
    } while (0)

}  // namespace kinemor::clitest
