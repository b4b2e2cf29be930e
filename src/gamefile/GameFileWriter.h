#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace kinemor {

// Builds a game binary file (BMF mesh, BCF container) in memory with the primitives that
// GameFileReader reads back: little-endian int32 and float32, and strings as one length byte
// (255 announces a following int32 length) and that many bytes of text without terminator.
class GameFileWriter {
  public:
    void writeInt32(std::int32_t value);
    void writeFloat32(float value);
    // Written whole; the reader keeps only the first 99 characters.
    void writeString(std::string_view text);

    const std::vector<unsigned char>& bytes() const { return bytes_; }
    std::vector<unsigned char> take() { return std::move(bytes_); }

    // Writes the bytes through a temporary file that replaces path only when every write
    // succeeded; false otherwise, and the file at path is untouched.
    bool save(const std::filesystem::path& path) const;

  private:
    std::vector<unsigned char> bytes_;
};

}  // namespace kinemor
