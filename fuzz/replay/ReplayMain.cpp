// Replays stored inputs through the fuzz targets' own code, built without libFuzzer, so that an
// input that once failed a target is run again by every ordinary test run (and under the
// sanitizers in the sanitizer build).
//
//   fuzz_replay TARGET PATH...
//
// Every PATH is a file or a folder whose files are fed to TARGET one by one, in name order (a
// missing PATH holds nothing). A failing input stops the process the way it stopped the fuzzer
// (a sanitizer report or a trap); the input's name is printed first so that the log names it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ReplayTargets.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsUnder(const fs::path& path) {
    std::error_code ec;
    // A target without stored inputs of a kind has no folder for them.
    if (!fs::exists(path, ec))
        return {};
    if (!fs::is_directory(path, ec))
        return {path};
    std::vector<fs::path> files;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool readFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET PATH...\n");
        return 2;
    }
    const std::string_view name = argv[1];
    const auto* target = std::find_if(std::begin(kinemor::fuzz::kReplayTargets),
                                      std::end(kinemor::fuzz::kReplayTargets),
                                      [&](const auto& t) { return t.name == name; });
    if (target == std::end(kinemor::fuzz::kReplayTargets)) {
        std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
        return 2;
    }
    int replayed = 0;
    for (int a = 2; a < argc; ++a) {
        for (const fs::path& input : inputsUnder(argv[a])) {
            std::vector<std::uint8_t> bytes;
            if (!readFile(input, bytes)) {
                std::fprintf(stderr, "fuzz_replay: cannot read %s\n", input.c_str());
                return 1;
            }
            std::fprintf(stderr, "%s: %s\n", argv[1], input.c_str());
            std::fflush(stderr);
            // libFuzzer hands over a pointer even for an empty input.
            static const std::uint8_t kNothing = 0;
            target->run(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::fprintf(stderr, "%s: %d inputs replayed\n", argv[1], replayed);
    return 0;
}
