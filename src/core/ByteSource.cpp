#include "core/ByteSource.h"

namespace kinemor {

FilePtr openFile(const std::filesystem::path& path, const char* mode) {
    return FilePtr(std::fopen(path.c_str(), mode));
}

int FileByteSource::get() {
    if (!file_)
        return -1;
#if defined(_POSIX_C_SOURCE) || defined(__unix__)
    // Text readers ask for one byte at a time; the unlocked form skips a lock per byte.
    return getc_unlocked(file_);
#else
    return std::fgetc(file_);
#endif
}

int StreamByteSource::get() {
    char c = 0;
    in_.read(&c, 1);
    if (in_.gcount() != 1)
        return -1;
    return static_cast<unsigned char>(c);
}

}  // namespace kinemor
