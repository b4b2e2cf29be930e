#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kinemor::fuzz {

// Reads the numbers of a command list from the input; past its end every number is 0, so any
// input is a complete list. Each call consumes its bytes in call order: callers read into named
// values before using them, since the order in which function arguments are evaluated differs
// between compilers and the replay must run an input exactly as the fuzzer did.
class CommandReader {
  public:
    CommandReader(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

    bool empty() const { return left_ == 0; }
    std::uint8_t byte() {
        if (left_ == 0)
            return 0;
        --left_;
        return *data_++;
    }
    std::int32_t int32() {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u = (u << 8) | byte();
        return static_cast<std::int32_t>(u);
    }
    // Mostly a count a user would type (-2..10), now and then one at or past the int range ends.
    std::int32_t smallInt() {
        const std::uint8_t b = byte();
        if (b < 240)
            return b % 13 - 2;
        switch (b % 4) {
            case 0:
                return INT32_MAX;
            case 1:
                return INT32_MIN;
            case 2:
                return 1 << 30;
            default:
                return int32();
        }
    }

  private:
    const std::uint8_t* data_;
    std::size_t left_;
};

inline std::string fileContent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool sameFileContent(const std::filesystem::path& a, const std::filesystem::path& b) {
    return fileContent(a) == fileContent(b);
}

}  // namespace kinemor::fuzz
