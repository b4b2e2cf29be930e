#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <span>

namespace kinemor {

// Something that delivers a file's bytes one at a time: what LineTokenizer reads lines from.
// Every text format goes through it except the body of an OBJ file, which ObjLineReader reads
// from memory.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // The next byte (0..255), or -1 at the end of input.
    virtual int get() = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const noexcept {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading (mode "r" or "rb"); null on failure. A FIFO, device node or
// folder fails at once: a FIFO would block the reader until a writer came, a device or folder
// reads as endless or as nothing. Every file reader opens its input through here.
FilePtr openFile(const std::filesystem::path& path, const char* mode);

// Buffered C file read one character at a time. Does not own the file.
class FileByteSource final : public ByteSource {
  public:
    explicit FileByteSource(std::FILE* file) : file_(file) {}
    int get() override;

  private:
    std::FILE* file_;
};

// A standard stream asked for one byte at a time; a read that delivers no byte is the end.
class StreamByteSource final : public ByteSource {
  public:
    explicit StreamByteSource(std::istream& in) : in_(in) {}
    int get() override;

  private:
    std::istream& in_;
};

// Bytes already in memory (tests and fuzz targets). Does not own the bytes.
class MemoryByteSource final : public ByteSource {
  public:
    explicit MemoryByteSource(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    explicit MemoryByteSource(std::string_view text)
        : bytes_(reinterpret_cast<const unsigned char*>(text.data()), text.size()) {}
    int get() override { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }

  private:
    std::span<const unsigned char> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace kinemor
