#include "core/SafeFile.h"

#include <string>
#include <system_error>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define KINEMOR_SAFEFILE_POSIX 1
#endif

namespace kinemor {

namespace {

namespace fs = std::filesystem;

#if KINEMOR_SAFEFILE_POSIX
// mkstemp creates the file private to the user; the saved file should get the permissions the
// old one had, or those a plain create would give.
void giveTargetPermissions(int fd, const fs::path& target) {
    struct stat st {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(fd, mode);
}

// Makes the rename itself durable; failure here does not undo a save that already happened.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}
#endif

}  // namespace

SafeFile::~SafeFile() {
    discard();
}

bool SafeFile::open(const fs::path& target, const char* mode) {
    discard();
    if (target.empty() || !target.has_filename())
        return false;
    target_ = target;
#if KINEMOR_SAFEFILE_POSIX
    std::string pattern = target.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    temp_ = fs::path(name.data());
    giveTargetPermissions(fd, target);
    file_ = ::fdopen(fd, mode);
    if (!file_) {
        ::close(fd);
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
        return false;
    }
    return true;
#else
    std::string wx = std::string(mode).find('b') != std::string::npos ? "wbx" : "wx";
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target;
        candidate += ".tmp" + std::to_string(attempt);
        file_ = std::fopen(candidate.string().c_str(), wx.c_str());
        if (file_) {
            temp_ = candidate;
            return true;
        }
    }
    return false;
#endif
}

bool SafeFile::commit() {
    if (!file_) {
        discard();
        return false;
    }
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
#if KINEMOR_SAFEFILE_POSIX
    // Without this the rename can reach the disk before the data, and a crash leaves an empty file.
    ok = ok && ::fsync(::fileno(file_)) == 0;
#endif
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok) {
        fs::rename(temp_, target_, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp_, ec);
        temp_.clear();
        return false;
    }
    temp_.clear();
#if KINEMOR_SAFEFILE_POSIX
    syncFolder(target_.parent_path());
#endif
    return true;
}

void SafeFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
}

}  // namespace kinemor
