#include "core/ByteSource.h"

#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define KINEMOR_BYTESOURCE_POSIX 1
#endif

namespace kinemor {

FilePtr openFile(const std::filesystem::path& path, const char* mode) {
#if KINEMOR_BYTESOURCE_POSIX
    // Opening without waiting and asking the open file what it is leaves no moment in which a
    // FIFO swapped in for the name could block the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FilePtr();
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return FilePtr();
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (!file)
        ::close(fd);
    return FilePtr(file);
#else
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return FilePtr();
    return FilePtr(std::fopen(path.c_str(), mode));
#endif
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
