#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace kinemor::fuzz {

// A folder of this process's own, for readers that only take a path. It lies in memory when the
// system offers a memory file system (a file written per input on disk costs about 5 ms, in
// memory 0.2 ms), otherwise under the temporary folder. Files are rewritten for every input; the
// folder goes when the process ends normally.
class InputFolder {
  public:
    InputFolder() {
        std::error_code ec;
        const std::filesystem::path memory = "/dev/shm";
        const auto base =
            std::filesystem::is_directory(memory, ec) && ::access("/dev/shm", W_OK) == 0
                ? memory
                : std::filesystem::temp_directory_path();
        path_ = base / ("kinemor-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_, ec);
        if (ec)
            std::abort();
    }
    ~InputFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;

    // Writes the bytes as the file `name` in the folder and returns its path.
    std::filesystem::path write(std::string_view name, std::span<const std::uint8_t> bytes) const {
        const auto p = path_ / name;
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            std::abort();
        return p;
    }
    void remove(std::string_view name) const {
        std::error_code ec;
        std::filesystem::remove(path_ / name, ec);
    }
    const std::filesystem::path& path() const { return path_; }

    // The one folder of this process.
    static const InputFolder& get() {
        static const InputFolder folder;
        return folder;
    }

  private:
    std::filesystem::path path_;
};

// Inputs made of two files (a description and its data) hold both, separated by this line.
inline constexpr std::string_view kPartSeparator = "\n====DATA====\n";

struct TwoParts {
    std::span<const std::uint8_t> first;
    std::span<const std::uint8_t> second;
};

// Splits at the first separator; without one everything is the first part.
inline TwoParts splitInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t at = all.find(kPartSeparator);
    if (at == std::string_view::npos)
        return {{data, size}, {}};
    const std::size_t rest = at + kPartSeparator.size();
    return {{data, at}, {data + rest, size - rest}};
}

// Fails the run the way a sanitizer finding does, for broken promises the sanitizers cannot see.
#define KINEMOR_FUZZ_CHECK(condition) \
    do {                              \
        if (!(condition))             \
            __builtin_trap();         \
    } while (false)

}  // namespace kinemor::fuzz
