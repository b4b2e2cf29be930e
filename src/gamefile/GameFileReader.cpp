/*
 * Loads a file into memory and decodes its values at a cursor, which moves forward only when a
 * read succeeds. Float reads and long string lengths go through readInt32, so the byte order is
 * settled in one place. A failed read or skip leaves the cursor where it was.
 */
#include "gamefile/GameFileReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ByteSource.h"

namespace kinemor {

bool GameFileReader::open(const std::filesystem::path& path) {
    bytes_.clear();
    pos_ = 0;
    // Only plain files are data: a folder reports an absurd size and a FIFO would block.
    const FilePtr file = openFile(path, "rb");
    if (!file)
        return false;
    std::FILE* f = file.get();
    if (std::fseek(f, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(f);
    if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0)
        return false;
    bytes_.resize(static_cast<std::size_t>(end));
    // An empty file opens successfully without a read; the first value asked of it then fails.
    if (!bytes_.empty() && std::fread(bytes_.data(), 1, bytes_.size(), f) != bytes_.size()) {
        bytes_.clear();
        return false;
    }
    return true;
}

bool GameFileReader::readInt32(std::int32_t& value) {
    if (remaining() < 4)
        return false;
    const unsigned char* p = bytes_.data() + pos_;
    // Shifting unsigned bytes gives the same result on any host: 01 02 00 00 becomes 513.
    const std::uint32_t u =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    value = static_cast<std::int32_t>(u);
    pos_ += 4;
    return true;
}

bool GameFileReader::readFloat32(float& value) {
    std::int32_t bits = 0;
    if (!readInt32(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool GameFileReader::readString(std::string& text) {
    const std::size_t start = pos_;
    if (remaining() < 1)
        return false;
    std::int64_t length = bytes_[pos_++];
    if (length == 255) {
        std::int32_t longLength = 0;
        // readInt32 consumes nothing on failure, but the length byte is already taken, hence the
        // reset to start.
        if (!readInt32(longLength) || longLength < 0) {
            pos_ = start;
            return false;
        }
        length = longLength;
    }
    if (static_cast<std::uint64_t>(length) > remaining()) {
        pos_ = start;
        return false;
    }
    // A string of 120 bytes yields 99 characters, yet the cursor passes all 120 to reach the next
    // field.
    const std::size_t kept =
        std::min<std::size_t>(static_cast<std::size_t>(length), kMaxStringLength);
    text.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), kept);
    pos_ += static_cast<std::size_t>(length);
    return true;
}

bool GameFileReader::skip(std::size_t n) {
    // Comparing with what remains avoids pos_ + n, which could wrap.
    if (n > remaining())
        return false;
    pos_ += n;
    return true;
}

}  // namespace kinemor
