/*
 * Appends encoded values to a growing byte buffer, so the order of the write calls is the layout
 * of the file. Floats pass through the integer writer as their bit pattern, which gives both the
 * same byte order. Nothing reaches the disk until save.
 */
#include "gamefile/GameFileWriter.h"

#include <bit>
#include <cstdio>

#include "core/SafeFile.h"

namespace kinemor {

void GameFileWriter::writeInt32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<unsigned char>(u >> shift));
}

void GameFileWriter::writeFloat32(float value) {
    writeInt32(std::bit_cast<std::int32_t>(value));
}

void GameFileWriter::writeString(std::string_view text) {
    // 254 is the longest length that fits the single byte, because 255 is the marker: a 255-byte
    // text gets a five-byte prefix.
    if (text.size() < 255) {
        bytes_.push_back(static_cast<unsigned char>(text.size()));
    } else {
        bytes_.push_back(255);
        writeInt32(static_cast<std::int32_t>(text.size()));
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

bool GameFileWriter::save(const std::filesystem::path& path) const {
    SafeFile file;
    if (!file.open(path, "wb"))
        return false;
    if (!bytes_.empty() &&
        std::fwrite(bytes_.data(), 1, bytes_.size(), file.file()) != bytes_.size()) {
        file.discard();
        return false;
    }
    return file.commit();
}

}  // namespace kinemor
