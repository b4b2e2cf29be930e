#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kinemor {

// Reads the primitive values of the game's binary files (BMF meshes, BCF containers):
// little-endian int32 and float32, and strings made of one length byte (255 announces a
// following int32 length) and that many bytes of text without terminator. The whole file is held
// in memory, so every count read from it can be checked against what is still left.
class GameFileReader {
  public:
    // Keeps the first 99 characters of a string; the rest is skipped.
    static constexpr std::size_t kMaxStringLength = 99;

    GameFileReader() = default;
    explicit GameFileReader(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    // Reads the whole file; false when it cannot be opened or read.
    bool open(const std::filesystem::path& path);

    // False at the end of the data (nothing is consumed then).
    bool readInt32(std::int32_t& value);
    bool readFloat32(float& value);
    // False when the data ends before the length or inside the text.
    bool readString(std::string& text);
    // Skips n bytes; false when fewer remain.
    bool skip(std::size_t n);

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t size() const { return bytes_.size(); }
    void rewind() { pos_ = 0; }
    std::span<const unsigned char> bytes() const { return bytes_; }

  private:
    std::vector<unsigned char> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace kinemor
